/*
 * Pins lstrcpynA and lstrcpynW: they copy at most n - 1 characters, terminate, write nothing past
 * the terminator and return the destination. A length of zero or less writes nothing, and a null
 * destination or source gives null.
 */
#include <gtest/gtest.h>

#include <string>

#include "winbase_strings.h"

namespace {

// The tooltip buffer holds 80 characters with the terminator.
TEST(StringCopy, CopiesAtMostNMinusOneCharactersAndTerminates) {
  struct Case {
    std::size_t source_length;
    int max_length;
    std::size_t copied;
  };
  // 80 characters into 80 slots keep 79 plus the terminator; a length of 1 leaves room only for
  // the terminator; an empty source copies nothing.
  const Case cases[] = {{10, 80, 10}, {79, 80, 79}, {80, 80, 79}, {200, 80, 79}, {5, 1, 0}, {0, 80, 0}};
  for (const auto& c : cases) {
    std::string source(c.source_length, 'a');
    // Cycling letters make a copy taken from the wrong offset mismatch, which a run of one letter
    // would hide.
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<char>('a' + i % 26);
    std::string narrow(100, '#');
    std::u16string wide(100, u'#');
    std::u16string wide_source(source.begin(), source.end());
    EXPECT_EQ(lstrcpynA(narrow.data(), source.c_str(), c.max_length), narrow.data());
    EXPECT_EQ(lstrcpynW(wide.data(), wide_source.c_str(), c.max_length), wide.data());
    EXPECT_EQ(std::string(narrow.c_str()), source.substr(0, c.copied)) << c.source_length << "/" << c.max_length;
    EXPECT_EQ(std::u16string(wide.c_str()), wide_source.substr(0, c.copied)) << c.source_length << "/" << c.max_length;
    // The slot after the terminator still holding '#' shows the copy stopped there instead of
    // padding the buffer.
    EXPECT_EQ(narrow[c.copied + 1], '#') << "nothing past the terminator";
    EXPECT_EQ(wide[c.copied + 1], u'#');
  }
}

TEST(StringCopy, DegenerateArguments) {
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(lstrcpynA(buffer, "abc", 0), buffer);
  EXPECT_EQ(buffer[0], 'x') << "a zero length writes nothing";
  EXPECT_EQ(lstrcpynA(buffer, "abc", -5), buffer);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(lstrcpynA(nullptr, "abc", 4), nullptr);
  EXPECT_EQ(lstrcpynA(buffer, nullptr, 4), nullptr);
  EXPECT_EQ(lstrcpynW(nullptr, u"abc", 4), nullptr);
}

}  // namespace
