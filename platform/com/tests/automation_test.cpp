// Strings, variants and safe arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "oleauto.h"

namespace {

// Each case allocates from a NUL-terminated string. It checks that the character count, the byte
// count (two per UTF-16 unit, so 19 gives 38) and the terminator stored just past the last
// character all agree.
TEST(BstrTest, LengthPrefixedAndTerminated) {
  const struct {
    const char16_t* text;
    UINT length;
  } cases[] = {{u"", 0}, {u"a", 1}, {u"ZepStrageProtection", 19}};
  for (const auto& c : cases) {
    BSTR s = SysAllocString(c.text);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), c.length);
    EXPECT_EQ(SysStringByteLen(s), c.length * 2);
    EXPECT_EQ(s[c.length], u'\0');
    EXPECT_EQ(std::u16string(s, c.length), c.text);
    SysFreeString(s);
  }
}

TEST(BstrTest, NullAndEmbeddedNulsAndOddByteLengths) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(SysStringByteLen(nullptr), 0u);
  SysFreeString(nullptr);

  // SysAllocStringLen copies exactly the count given. The embedded NUL therefore does not shorten
  // the string, and a terminator is still added after the third unit.
  const char16_t with_nul[] = {u'a', u'\0', u'b'};
  BSTR s = SysAllocStringLen(with_nul, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(SysStringLen(s), 3u);
  EXPECT_EQ(s[2], u'b');
  EXPECT_EQ(s[3], u'\0');
  SysFreeString(s);

  // With a null source, the four units and the terminator at index 4 must all be zero.
  BSTR zeros = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(zeros, nullptr);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(zeros[i], u'\0');
  SysFreeString(zeros);

  // A byte-length string may hold an odd number of bytes. Here 3 bytes give a byte length of 3 but
  // a character length of 1 (3 / 2 rounded down), and the memcmp shows two zero bytes after the
  // three copied ones.
  BSTR odd = SysAllocStringByteLen("abc", 3);
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(SysStringByteLen(odd), 3u);
  EXPECT_EQ(SysStringLen(odd), 1u);
  EXPECT_EQ(std::memcmp(odd, "abc\0\0", 5), 0);
  SysFreeString(odd);

  // A length whose byte count does not fit the prefix is refused, not wrapped.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

// Each SafeArrayAccessData adds one lock and returns the same data pointer. Destroy answers
// DISP_E_ARRAYISLOCKED while any lock remains, an Unaccess with no lock left answers E_UNEXPECTED,
// and destroying null answers S_OK.
TEST(SafeArrayTest, AccessCountsLocksAndALockedArrayIsNotDestroyed) {
  SAFEARRAYBOUND bound{64, 0};
  SAFEARRAY* psa = SafeArrayCreate(VT_UI1, 1, &bound);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(psa->cbElements, 1u);
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &first), S_OK);
  ASSERT_EQ(SafeArrayAccessData(psa, &second), S_OK);
  EXPECT_EQ(first, second);
  EXPECT_EQ(psa->cLocks, 2u);
  // The last element (index 63 of 64) is written so the test can show later that the refused
  // Destroy left the data in place.
  static_cast<BYTE*>(first)[63] = 0xAB;
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(static_cast<BYTE*>(psa->pvData)[63], 0xAB);  // still intact
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArrayTest, BoundsByDimension) {
  // Each bound is {element count, lower bound}, and upper = lower + count - 1. So {3, -1} spans
  // -1..1 and {5, 10} spans 10..14.
  SAFEARRAYBOUND bounds[2] = {{3, -1}, {5, 10}};  // leftmost dimension first
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 2u);
  EXPECT_EQ(SafeArrayGetElemsize(psa), 4u);
  const struct {
    UINT dim;
    LONG lower, upper;
  } cases[] = {{1, -1, 1}, {2, 10, 14}};
  for (const auto& c : cases) {
    LONG lower = 0, upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, c.dim, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, c.dim, &upper), S_OK);
    EXPECT_EQ(lower, c.lower) << c.dim;
    EXPECT_EQ(upper, c.upper) << c.dim;
  }
  LONG ignored = 0;
  // Dimensions are numbered from 1, so 0 and 3 are both out of range for a two-dimensional array.
  EXPECT_EQ(SafeArrayGetLBound(psa, 0, &ignored), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(psa, 3, &ignored), DISP_E_BADINDEX);
  VARTYPE vt = 0;
  EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_I4);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

  SAFEARRAYBOUND empty{0, 0};
  SAFEARRAY* none = SafeArrayCreate(VT_UI1, 1, &empty);
  ASSERT_NE(none, nullptr);
  LONG upper = 0;
  EXPECT_EQ(SafeArrayGetUBound(none, 1, &upper), S_OK);
  // With zero elements from lower bound 0, the upper bound works out to 0 + 0 - 1 = -1, and the
  // call still succeeds.
  EXPECT_EQ(upper, -1);
  EXPECT_EQ(SafeArrayDestroy(none), S_OK);
}

TEST(SafeArrayTest, RefusesWhatItCannotHold) {
  SAFEARRAYBOUND one{1, 0};
  // Creation is refused for element type VT_BSTR, for zero dimensions and for a null bound list.
  EXPECT_EQ(SafeArrayCreate(VT_BSTR, 1, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 0, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 1, nullptr), nullptr);
  // 0x10000 × 0x10000 one-byte elements total 2^32 bytes, which a 32-bit count cannot hold, so
  // creation must fail.
  SAFEARRAYBOUND huge[2] = {{0x10000, 0}, {0x10000, 0}};  // 2^32 elements
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, huge), nullptr);
}

TEST(VariantTest, ClearFreesWhatItHoldsAndEmptiesTheVariant) {
  VARIANT v;
  // The 0xCD fill puts garbage in every field, so the check shows that VariantInit alone sets vt
  // to VT_EMPTY.
  std::memset(&v, 0xCD, sizeof(v));
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(VariantClear(&v), S_OK);

  v.vt = VT_I4;
  v.lVal = 5;
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  // Each clear must free what the variant holds for its type (the string here, the array below)
  // and then reset vt. A VT_I4 needs only the reset.
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"text");
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, 16);
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(VariantTest, ALockedArrayOrUnknownTypeIsNotCleared) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, 4);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(v.parray, &data), S_OK);
  // While the array is locked, VariantClear fails and leaves the variant untouched. v still owns
  // the array, so clearing it after the unlock succeeds.
  EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(v.vt, VT_ARRAY | VT_UI1);
  SafeArrayUnaccessData(v.parray);
  EXPECT_EQ(VariantClear(&v), S_OK);

  // 0x0FFF is not a type the clearer knows, so it answers DISP_E_BADVARTYPE instead of guessing
  // how to free the contents.
  v.vt = 0x0FFF;
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
}

TEST(VariantTest, CopyIsDeep) {
  VARIANT source, copy;
  VariantInit(&source);
  VariantInit(&copy);
  source.vt = VT_BSTR;
  source.bstrVal = SysAllocString(u"deep");
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  // The pointers differ while the text is equal, so the copy made its own string. That is why both
  // variants are cleared separately.
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  EXPECT_EQ(std::u16string(copy.bstrVal), u"deep");
  VariantClear(&source);
  VariantClear(&copy);
}

}  // namespace
