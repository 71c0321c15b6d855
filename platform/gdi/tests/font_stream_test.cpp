// Faces opened through reads answer as the same faces opened by path, and a
// file that is not a face leaves no descriptor behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "font_stream.h"

namespace plat::gdi {
namespace {

namespace fs = std::filesystem;

// A fixed system path; the tests skip when the face is not installed.
const std::string kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::size_t open_descriptors() {
  // The directory iterator holds a descriptor of its own while it counts, but it does so in every
  // call, so differences between counts are exact.
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

class FaceStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // FreeType is started before the skip check, so TearDown always has a library to release.
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    if (!fs::exists(kFace)) GTEST_SKIP() << kFace << " is not installed";
  }
  void TearDown() override { FT_Done_FreeType(library); }
  FT_Library library = nullptr;
};

TEST_F(FaceStreamTest, GlyphsMatchTheFaceOpenedByPath) {
  FaceStream stream;
  FT_Face by_reads = nullptr, by_path = nullptr;
  ASSERT_EQ(open_face_by_reads(library, kFace, 0, stream, &by_reads), 0);
  ASSERT_EQ(FT_New_Face(library, kFace.c_str(), 0, &by_path), 0);
  EXPECT_EQ(by_reads->num_glyphs, by_path->num_glyphs);
  EXPECT_EQ(by_reads->units_per_EM, by_path->units_per_EM);
  for (FT_Face f : {by_reads, by_path}) ASSERT_EQ(FT_Set_Pixel_Sizes(f, 0, 13), 0);
  // Characters from several ranges; each must exist in the face opened by path, and the face
  // opened through reads must give the same glyph index.
  for (char32_t c : {U'A', U'g', U'\u00E9', U'\u2192'}) {
    const FT_UInt index = FT_Get_Char_Index(by_path, c);
    ASSERT_NE(index, 0u);
    EXPECT_EQ(FT_Get_Char_Index(by_reads, c), index);
    ASSERT_EQ(FT_Load_Glyph(by_reads, index, FT_LOAD_RENDER), 0);
    ASSERT_EQ(FT_Load_Glyph(by_path, index, FT_LOAD_RENDER), 0);
    const FT_Bitmap& a = by_reads->glyph->bitmap;
    const FT_Bitmap& b = by_path->glyph->bitmap;
    ASSERT_EQ(a.rows, b.rows);
    ASSERT_EQ(a.width, b.width);
    EXPECT_EQ(by_reads->glyph->advance.x, by_path->glyph->advance.x);
    // Rows are compared one at a time over width bytes, because pitch may include padding past the
    // visible pixels.
    for (unsigned y = 0; y < a.rows; ++y)
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.buffer + y * a.pitch), a.width),
                std::string(reinterpret_cast<const char*>(b.buffer + y * b.pitch), b.width));
  }
  const std::size_t before = open_descriptors();
  FT_Done_Face(by_reads);
  // The face opened through reads keeps one descriptor open, and destroying the face must close
  // it.
  EXPECT_EQ(open_descriptors(), before - 1);  // the face's descriptor goes with it
  FT_Done_Face(by_path);
}

TEST_F(FaceStreamTest, WhatIsNotAFaceFailsWithoutLeakingDescriptors) {
  // Named by process id, so parallel runs of the program use separate directories.
  const std::string dir = fs::temp_directory_path() / ("facestream." + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ifstream in(kFace, std::ios::binary);
    std::string head(2000, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // The first 2000 bytes of a real face: a valid start of the file with its tables cut off.
    std::ofstream(dir + "/truncated.ttf", std::ios::binary) << head;
    std::ofstream(dir + "/text.ttf") << "not a face at all";
    std::ofstream(dir + "/empty.ttf");
  }
  struct Case {
    std::string path;
    int index;
  };
  // A missing file, a directory, an empty file, text, a truncated face, and a real face asked for
  // an index it does not have.
  const Case cases[] = {{dir + "/missing.ttf", 0}, {dir, 0},           {dir + "/empty.ttf", 0},
                        {dir + "/text.ttf", 0},    {dir + "/truncated.ttf", 0}, {kFace, 7}};
  const std::size_t before = open_descriptors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " #" + std::to_string(c.index));
    FaceStream stream;
    // Preset to a non-null value so the test proves a failure writes nullptr into the output.
    FT_Face face = reinterpret_cast<FT_Face>(&stream);  // must be cleared
    EXPECT_NE(open_face_by_reads(library, c.path, c.index, stream, &face), 0);
    EXPECT_EQ(face, nullptr);
    // Measured against the count taken before the loop, so no case may leave a descriptor open.
    EXPECT_EQ(open_descriptors(), before);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace plat::gdi
