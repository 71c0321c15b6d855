/*
 * Checks the text form of a GUID: braces, upper-case hexadecimal and hyphens after the 8th, 12th,
 * 16th and 20th digit. format_guid writes that form, parse_guid accepts it in either case and
 * nothing else, and the platform's StringFromGUID2, CLSIDFromString and IIDFromString follow the
 * same form.
 */
#include "plat/com/guid_text.h"

#include <gtest/gtest.h>

#include "objbase.h"
#include "plat/utf16.h"

namespace {

constexpr GUID kSample = {0x301AB3CF, 0x48BA, 0x4234, {0x9D, 0x63, 0x33, 0x78, 0xBE, 0x35, 0x6C, 0x6C}};

TEST(GuidTextTest, FormatsUpperCaseWithBraces) {
  EXPECT_EQ(plat::com::format_guid(kSample), u"{301AB3CF-48BA-4234-9D63-3378BE356C6C}");
  EXPECT_EQ(plat::com::format_guid(GUID_NULL), u"{00000000-0000-0000-0000-000000000000}");
}

TEST(GuidTextTest, ParsesEitherCaseAndRejectsEverythingElse) {
  const struct {
    const char16_t* text;
    bool valid;
  } cases[] = {
      {u"{301AB3CF-48BA-4234-9D63-3378BE356C6C}", true},
      {u"{301ab3cf-48ba-4234-9d63-3378be356c6c}", true},
      {u"301AB3CF-48BA-4234-9D63-3378BE356C6C", false},
      {u"{301AB3CF-48BA-4234-9D63-3378BE356C6C", false},
      {u"{301AB3CF-48BA-4234-9D63-3378BE356C6C}x", false},
      {u"{301AB3CF-48BA-4234-9D633-378BE356C6C}", false},
      {u"{301AB3CG-48BA-4234-9D63-3378BE356C6C}", false},
      {u"{301AB3CF-48BA-4234-9D63-3378BE356C6 }", false},
      {u"{+01AB3CF-48BA-4234-9D63-3378BE356C6C}", false},
      {u"", false},
  };
  // Every accepted text must parse to kSample. The rejects include missing braces, trailing text,
  // a misplaced hyphen, a non-hex digit, a space, a sign and the empty string.
  for (const auto& c : cases) {
    const auto parsed = plat::com::parse_guid(c.text);
    EXPECT_EQ(parsed.has_value(), c.valid) << plat::to_utf8(c.text);
    if (parsed) {
      EXPECT_TRUE(IsEqualGUID(*parsed, kSample));
    }
  }
}

TEST(GuidTextTest, PlatformFunctionsFollowTheTextForm) {
  WCHAR buffer[39];
  // 38 characters plus the terminator need 39 units. The returned count includes the terminator,
  // and a 38-unit buffer gets 0.
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
  EXPECT_EQ(std::u16string(buffer), u"{301AB3CF-48BA-4234-9D63-3378BE356C6C}");
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);

  CLSID clsid{};
  EXPECT_EQ(CLSIDFromString(u"{301AB3CF-48BA-4234-9D63-3378BE356C6C}", &clsid), S_OK);
  EXPECT_TRUE(IsEqualGUID(clsid, kSample));
  // The two parsers fail differently: CLSIDFromString answers CO_E_CLASSSTRING, while
  // IIDFromString answers E_INVALIDARG for a short text.
  EXPECT_EQ(CLSIDFromString(u"not a guid", &clsid), CO_E_CLASSSTRING);
  IID iid{};
  EXPECT_EQ(IIDFromString(u"{301AB3CF-48BA-4234-9D63}", &iid), E_INVALIDARG);
}

}  // namespace
