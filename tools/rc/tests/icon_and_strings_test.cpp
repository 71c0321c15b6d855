/*
 * Checks the string block byte layout and block numbering. It also covers how an icon file is
 * split into separate images plus a group directory, and how malformed icon files are rejected.
 */
#include "rc/icon_file.h"
#include "rc/string_block.h"

#include <gtest/gtest.h>

namespace rc {
namespace {

TEST(StringBlock, EntriesAreCountedUtf16WithoutTerminator) {
  StringBlock block;
  block[1] = u"OK";
  block[15] = u"\u00e9";
  const auto bytes = encode_string_block(block);
  // Unset entries still take two zero bytes each, so all sixteen slots are present.
  std::vector<std::uint8_t> expected(2, 0);                   // entry 0 empty
  expected.insert(expected.end(), {2, 0, 'O', 0, 'K', 0});    // entry 1
  for (int i = 2; i < 15; ++i) expected.insert(expected.end(), {0, 0});
  expected.insert(expected.end(), {1, 0, 0xE9, 0});           // entry 15
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(string_from_block(bytes, 1), u"OK");
  EXPECT_EQ(string_from_block(bytes, 15), u"\u00e9");
  EXPECT_EQ(string_from_block(bytes, 2), u"");
  EXPECT_EQ(string_from_block(bytes, 16), std::nullopt);
  // Five bytes hold entry 0 and entry 1's length but only one of its four text bytes, so the read
  // gives nullopt.
  EXPECT_EQ(string_from_block(std::span(bytes).first(5), 1), std::nullopt);
}

TEST(StringBlock, BlockIdsGroupSixteenStrings) {
  EXPECT_EQ(string_block_id(0), 1);
  EXPECT_EQ(string_block_id(15), 1);
  EXPECT_EQ(string_block_id(16), 2);
  // The block id is id / 16 + 1: 10000 / 16 = 625, so 626.
  EXPECT_EQ(string_block_id(10000), 626);
  EXPECT_EQ(string_block_id(20000), 1251);
}

std::vector<std::uint8_t> two_image_icon() {
  // Header, two directory entries, then 3 and 2 bytes of image data.
  return {0, 0, 1, 0, 2, 0,
          32, 32, 0, 0, 1, 0, 32, 0, 3, 0, 0, 0, 38, 0, 0, 0,
          16, 16, 0, 0, 1, 0, 32, 0, 2, 0, 0, 0, 41, 0, 0, 0,
          0xA1, 0xA2, 0xA3, 0xB1, 0xB2};
}

TEST(IconFile, SplitsImagesAndNumbersThemInTheGroup) {
  const SplitIcon split = split_icon_file(two_image_icon(), 7);
  ASSERT_EQ(split.images.size(), 2u);
  EXPECT_EQ(split.images[0], (std::vector<std::uint8_t>{0xA1, 0xA2, 0xA3}));
  EXPECT_EQ(split.images[1], (std::vector<std::uint8_t>{0xB1, 0xB2}));
  // The group ends each entry with a 16-bit image number, 7 then 8, counting up from the id passed
  // in.
  const std::vector<std::uint8_t> group = {0, 0, 1, 0, 2, 0,
                                           32, 32, 0, 0, 1, 0, 32, 0, 3, 0, 0, 0, 7, 0,
                                           16, 16, 0, 0, 1, 0, 32, 0, 2, 0, 0, 0, 8, 0};
  EXPECT_EQ(split.group, group);
}

TEST(IconFile, MalformedFilesAreRejected) {
  auto bad_type = two_image_icon();
  bad_type[2] = 2;  // a cursor file
  auto outside = two_image_icon();
  outside[30] = 40;  // second image would run past the end
  auto truncated = two_image_icon();
  truncated.resize(20);
  // A header that declares zero images is rejected too.
  auto empty = std::vector<std::uint8_t>{0, 0, 1, 0, 0, 0};
  for (const auto& file : {bad_type, outside, truncated, empty}) {
    EXPECT_THROW(split_icon_file(file, 1), std::invalid_argument);
  }
}

}  // namespace
}  // namespace rc
