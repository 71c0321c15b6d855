/*
 * Checks _wsplitpath on slash-separated paths: the directory runs through the last '/', the
 * extension starts at the last '.' of the final component, and the drive comes back empty in every
 * case. Backslashes and colons are ordinary characters, so "C:\x\y.z" is all file name. Null
 * output pointers are skipped. When a part would not fit its buffer, directory, file name and
 * extension are all emptied rather than cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "crt_stdlib.h"

namespace {

struct SplitCase {
  std::u16string path;
  std::u16string dir;
  std::u16string fname;
  std::u16string ext;
};

class SplitPath : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPath, SplitsIntoDirectoryNameAndExtension) {
  const auto& c = GetParam();
  // Prefilled with '#' so an empty result proves a terminator was written rather than the buffer
  // being left alone.
  WCHAR drive[_MAX_DRIVE] = {u'#', u'#', u'#'};
  WCHAR dir[_MAX_DIR];
  WCHAR fname[_MAX_FNAME];
  WCHAR ext[_MAX_EXT];
  _wsplitpath(c.path.c_str(), drive, dir, fname, ext);
  EXPECT_EQ(std::u16string(drive), u"");
  EXPECT_EQ(std::u16string(dir), c.dir);
  EXPECT_EQ(std::u16string(fname), c.fname);
  EXPECT_EQ(std::u16string(ext), c.ext);
}

// A dot inside a directory name is not an extension, only the last dot splits archive.tar.gz, a
// leading dot makes the whole name the extension, and a trailing slash leaves file name and
// extension empty.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPath,
    ::testing::Values(SplitCase{u"/opt/quarl/bin/VUZUreraravav", u"/opt/quarl/bin/", u"VUZUreraravav", u""},
                      SplitCase{u"/opt/quarl/help.chm", u"/opt/quarl/", u"help", u".chm"},
                      SplitCase{u"/a.b/c", u"/a.b/", u"c", u""},
                      SplitCase{u"/a/archive.tar.gz", u"/a/", u"archive.tar", u".gz"},
                      SplitCase{u"/a/.hidden", u"/a/", u"", u".hidden"},
                      SplitCase{u"name.txt", u"", u"name", u".txt"},
                      SplitCase{u"/a/dir/", u"/a/dir/", u"", u""},
                      SplitCase{u"/", u"/", u"", u""},
                      SplitCase{u"", u"", u"", u""},
                      SplitCase{u"C:\\x\\y.z", u"", u"C:\\x\\y", u".z"}));

TEST(SplitPathBounds, NullOutputsAreSkipped) {
  WCHAR dir[_MAX_DIR];
  _wsplitpath(u"/x/y.z", nullptr, dir, nullptr, nullptr);
  EXPECT_EQ(std::u16string(dir), u"/x/");
}

// A directory longer than its buffer would overrun the caller's array; every
// output comes back empty instead.
TEST(SplitPathBounds, APartTooLongEmptiesEveryOutput) {
  // The directory part is _MAX_DIR + 2 characters ("/", _MAX_DIR d's, "/"), more than the buffer
  // can hold.
  std::u16string long_dir = u"/" + std::u16string(_MAX_DIR, u'd') + u"/file.ext";
  WCHAR drive[_MAX_DRIVE];
  WCHAR dir[_MAX_DIR + 8];
  WCHAR fname[_MAX_FNAME];
  WCHAR ext[_MAX_EXT];
  std::fill(std::begin(dir), std::end(dir), u'#');
  _wsplitpath(long_dir.c_str(), drive, dir, fname, ext);
  EXPECT_EQ(std::u16string(dir), u"");
  EXPECT_EQ(std::u16string(fname), u"");
  EXPECT_EQ(std::u16string(ext), u"");
  // dir has 8 spare slots filled with '#'; dir[1] still holding '#' shows only the terminator at
  // dir[0] was written.
  EXPECT_EQ(dir[1], u'#');

  // "/" plus _MAX_DIR - 3 d's plus "/" is _MAX_DIR - 1 characters, the longest that fits with its
  // terminator, so it comes back whole.
  std::u16string fits = u"/" + std::u16string(_MAX_DIR - 3, u'd') + u"/f.e";  // directory of 255 + NUL
  _wsplitpath(fits.c_str(), drive, dir, fname, ext);
  EXPECT_EQ(std::u16string(dir).size(), static_cast<std::size_t>(_MAX_DIR - 1));
  EXPECT_EQ(std::u16string(fname), u"f");
}

}  // namespace
