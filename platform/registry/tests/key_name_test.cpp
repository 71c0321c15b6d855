/*
 * Tests the name helpers: how split_key_path treats leading, trailing and doubled backslashes and
 * the 255-character limit, and that folded forms ignore case, also outside ASCII, while keeping
 * code-unit byte order.
 */
#include "key_name.h"

#include <gtest/gtest.h>
#include <winreg.h>

#include <string>
#include <vector>

namespace {

using plat::registry::folded_child_path;
using plat::registry::folded_key;
using plat::registry::split_key_path;

TEST(KeyName, SplitsPathsAndRefusesEmptyOrLongComponents) {
  struct Case {
    std::u16string path;
    LONG result;
    std::vector<std::u16string> parts;
  };
  const std::vector<Case> cases = {
      {u"", ERROR_SUCCESS, {}},
      {u"\\", ERROR_SUCCESS, {}},
      {u"Software", ERROR_SUCCESS, {u"Software"}},
      {u"Software\\Korvane Corporation\\", ERROR_SUCCESS, {u"Software", u"Korvane Corporation"}},
      {u"\\Software", ERROR_INVALID_PARAMETER, {}},
      {u"a\\\\b", ERROR_INVALID_PARAMETER, {}},
      {u"a\\\\", ERROR_INVALID_PARAMETER, {}},
      {std::u16string(255, u'x'), ERROR_SUCCESS, {std::u16string(255, u'x')}},
      {u"a\\" + std::u16string(256, u'x'), ERROR_INVALID_PARAMETER, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::u16string_view> parts;
    EXPECT_EQ(split_key_path(c.path, parts), c.result);
    EXPECT_EQ(std::vector<std::u16string>(parts.begin(), parts.end()), c.parts);
  }
}

TEST(KeyName, FoldedFormsMatchAcrossCaseAndSortByCodeUnit) {
  EXPECT_EQ(folded_key(u"Enable"), folded_key(u"ENABLE"));
  EXPECT_EQ(folded_key(u"\u00e4\u03b1\u0436"), folded_key(u"\u00c4\u0391\u0416"));
  EXPECT_NE(folded_key(u"Enable"), folded_key(u"Enabled"));
  // Byte order is code-unit order, also above U+00FF.
  EXPECT_LT(folded_key(u"\u00d7"), folded_key(u"\u0100"));
  // Folding makes lower-case b sort after A, as B would.
  EXPECT_LT(folded_key(u"A"), folded_key(u"b"));
  EXPECT_EQ(folded_child_path(folded_key(u"software"), {u"Korvane"}), folded_key(u"SOFTWARE\\KORVANE"));
  // An empty parent is the root, so no leading separator is added.
  EXPECT_EQ(folded_child_path({}, {u"a", u"b"}), folded_key(u"A\\B"));
}

}  // namespace
