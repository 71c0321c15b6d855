// The frame decoder and the argument reader: any input gives a message or an
// error, never a crash, an overread or an allocation beyond the input.
#include "plat/com/wire.h"

#include <gtest/gtest.h>

#include "oleauto.h"

namespace {

using namespace plat::com::wire;

// Writes a header field by field (magic, version, type, body length), so that tests can build
// headers the encoder never would.
std::vector<std::byte> Header(std::uint32_t magic, std::uint16_t version, std::uint16_t type, std::uint32_t length) {
  Writer w;
  w.u32(magic);
  w.u16(version);
  w.u16(type);
  w.u32(length);
  return w.take();
}

TEST(WireFrameTest, DecodesHeadersAsSoonAsTheyCanBeJudged) {
  const std::vector<std::byte> body = {std::byte{1}, std::byte{2}, std::byte{3}};
  const std::vector<std::byte> frame = encode_frame(FrameType::Call, body);
  ASSERT_EQ(frame.size(), kHeaderSize + 3);
  // Headers are judged as soon as enough bytes arrive. Four bytes are enough to reject the magic,
  // while a good but partial header or body asks for more. A length of exactly kMaxBody waits for
  // its body, and one byte more is TooLarge before any body is read.
  const struct {
    const char* what;
    std::vector<std::byte> bytes;
    DecodeStatus expected;
  } cases[] = {
      {"empty", {}, DecodeStatus::NeedMore},
      {"partial header", std::vector<std::byte>(frame.begin(), frame.begin() + 7), DecodeStatus::NeedMore},
      {"partial body", std::vector<std::byte>(frame.begin(), frame.end() - 1), DecodeStatus::NeedMore},
      {"whole", frame, DecodeStatus::Complete},
      {"bad magic, 4 bytes", {std::byte{'G'}, std::byte{'E'}, std::byte{'T'}, std::byte{' '}}, DecodeStatus::BadMagic},
      {"version 2", Header(kMagic, 2, 2, 0), DecodeStatus::BadVersion},
      {"type 0", Header(kMagic, 1, 0, 0), DecodeStatus::BadType},
      {"type 4", Header(kMagic, 1, 4, 0), DecodeStatus::BadType},
      {"at the cap", Header(kMagic, 1, 2, kMaxBody), DecodeStatus::NeedMore},
      {"over the cap", Header(kMagic, 1, 2, kMaxBody + 1), DecodeStatus::TooLarge},
      {"4 GB", Header(kMagic, 1, 2, 0xFFFFFFFFu), DecodeStatus::TooLarge},
  };
  for (const auto& c : cases) {
    const DecodeResult r = decode_frame(c.bytes);
    EXPECT_EQ(r.status, c.expected) << c.what;
  }
  // With two frames back to back, the decoder returns only the first, and consumed tells the
  // caller where the second one starts.
  std::vector<std::byte> two = frame;
  two.insert(two.end(), frame.begin(), frame.end());
  const DecodeResult r = decode_frame(two);
  ASSERT_EQ(r.status, DecodeStatus::Complete);
  EXPECT_EQ(r.consumed, frame.size());
  EXPECT_EQ(r.frame.type, FrameType::Call);
  EXPECT_EQ(r.frame.body, body);
}

// A body with every kind of value the transport carries.
std::vector<std::byte> SampleBody() {
  Writer w;
  w.u32(0xDEADBEEF);
  BSTR text = SysAllocString(u"KupStorageProtect");
  w.bstr(text);
  SysFreeString(text);
  // A null string is written too, so that the reader must give back null and not an empty string.
  w.bstr(nullptr);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = SafeArrayCreateVector(VT_UI1, 0, 64);
  // One element is set so that the reader can check the array's data, not only its bounds.
  static_cast<BYTE*>(v.parray->pvData)[40] = 2;
  EXPECT_TRUE(w.variant(v));
  VariantClear(&v);
  v.vt = VT_I4;
  v.lVal = -7;
  EXPECT_TRUE(w.variant(v));
  return w.take();
}

// Reads the sample; every string and array read is freed again.
bool ReadSample(std::span<const std::byte> body, bool check_values) {
  Reader r(body);
  std::uint32_t number = 0;
  // null_text starts at a non-null marker so the check shows the reader stored nullptr. The
  // cleanup frees it only if the reader overwrote it.
  BSTR text = nullptr, null_text = reinterpret_cast<BSTR>(1);
  VARIANT array, integer;
  VariantInit(&array);
  VariantInit(&integer);
  // The && chain stops at the first failed read, and at_end makes any byte left over a failure.
  const bool ok = r.u32(number) && r.bstr(text) && r.bstr(null_text) && r.variant(array) && r.variant(integer) &&
                  r.at_end();
  if (ok && check_values) {
    EXPECT_EQ(number, 0xDEADBEEFu);
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), u"KupStorageProtect");
    EXPECT_EQ(null_text, nullptr);
    EXPECT_EQ(array.vt, VT_ARRAY | VT_UI1);
    LONG lower = -1;
    SafeArrayGetLBound(array.parray, 1, &lower);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(array.parray->rgsabound[0].cElements, 64u);
    EXPECT_EQ(static_cast<BYTE*>(array.parray->pvData)[40], 2);
    EXPECT_EQ(integer.vt, VT_I4);
    EXPECT_EQ(integer.lVal, -7);
  }
  SysFreeString(text);
  if (null_text != reinterpret_cast<BSTR>(1)) SysFreeString(null_text);
  VariantClear(&array);
  VariantClear(&integer);
  return ok;
}

TEST(WireReaderTest, RoundTripsAndRefusesEveryTruncation) {
  const std::vector<std::byte> body = SampleBody();
  EXPECT_TRUE(ReadSample(body, true));
  // Every shorter prefix, from empty to one byte short, must fail. ReadSample then clears whatever
  // was read, so a partial read must leave outputs that can still be freed.
  for (std::size_t n = 0; n < body.size(); ++n) {
    EXPECT_FALSE(ReadSample(std::span<const std::byte>(body).first(n), false)) << "prefix of " << n;
  }
  std::vector<std::byte> longer = body;
  longer.push_back(std::byte{0});
  EXPECT_FALSE(ReadSample(longer, false));  // trailing bytes are an error too
}

TEST(WireReaderTest, RefusesArraysAndStringsTheFrameCannotHold) {
  const struct {
    const char* what;
    std::vector<std::uint32_t> words;  // after the variant type
  } cases[] = {
      {"no dimensions", {0}},
      {"nine dimensions", {9}},
      // 2^16 x 2^16 elements announced with nothing behind them.
      {"huge product", {2, 0x10000, 0, 0x10000, 0}},
      {"more bytes than sent", {1, 1000, 0}},
  };
  // Each case writes the variant type, a 16-bit dimension count, then 32-bit (element count, lower
  // bound) pairs. The reader must refuse it and set the uninitialized v to VT_EMPTY. {1, 1000, 0},
  // for example, announces 1000 bytes and sends none.
  for (const auto& c : cases) {
    Writer w;
    w.u16(VT_ARRAY | VT_UI1);
    w.u16(static_cast<std::uint16_t>(c.words[0]));
    for (std::size_t i = 1; i < c.words.size(); ++i) w.u32(c.words[i]);
    Reader r(w.data());
    VARIANT v;
    EXPECT_FALSE(r.variant(v)) << c.what;
    EXPECT_EQ(v.vt, VT_EMPTY) << c.what;
  }
  Writer w;
  w.u32(0x7FFFFFFF);  // a string of 2 GB, not sent
  Reader r(w.data());
  BSTR s = reinterpret_cast<BSTR>(1);
  // s starts at a non-null marker, so the check shows that a failed read sets it to null.
  EXPECT_FALSE(r.bstr(s));
  EXPECT_EQ(s, nullptr);

  Writer unknown;
  // A by-reference type is refused even with data behind it.
  unknown.u16(VT_BYREF | VT_I4);
  unknown.u32(0);
  Reader ru(unknown.data());
  VARIANT v;
  EXPECT_FALSE(ru.variant(v));
}

}  // namespace
