// The framed binary protocol between a COM client and a local server, and the
// marshalling of arguments into frame bodies. Everything here is pure: bytes in,
// a message or an error out, so that it can be fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "guiddef.h"
#include "oaidl.h"

namespace plat::com::wire {

// Frame header, little-endian: magic, version, type, body length.
inline constexpr std::uint32_t kMagic = 0x514D4F43;  // "COMQ"
inline constexpr std::uint16_t kVersion = 1;
inline constexpr std::size_t kHeaderSize = 12;
// No frame body is larger; a header announcing more is rejected at once.
inline constexpr std::uint32_t kMaxBody = 64 * 1024;

enum class FrameType : std::uint16_t {
  Activate = 1,  // body: CLSID, IID
  Call = 2,      // body: IID, method index (u32), arguments
  Reply = 3,     // body: HRESULT (i32), out arguments
};

struct Frame {
  FrameType type{};
  std::vector<std::byte> body;
};

enum class DecodeStatus {
  Complete,     // `frame` holds a frame of `consumed` bytes
  NeedMore,     // the bytes so far are a valid prefix
  BadMagic,
  BadVersion,
  BadType,
  TooLarge,
};

struct DecodeResult {
  DecodeStatus status = DecodeStatus::NeedMore;
  Frame frame;
  std::size_t consumed = 0;
};

// Decodes the first frame of `bytes`.
DecodeResult decode_frame(std::span<const std::byte> bytes);
// Header and body; the body must not exceed kMaxBody.
std::vector<std::byte> encode_frame(FrameType type, std::span<const std::byte> body);

// Appends marshalled values. Strings are a u32 byte length (0xFFFFFFFF for a
// null BSTR) and UTF-16LE code units; variants a u16 type and its value.
class Writer {
 public:
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void guid(const GUID& g);
  void bstr(const WCHAR* s);  // a BSTR (its stored length counts) or null
  // Returns false for variant types that do not travel (the caller answers
  // DISP_E_BADVARTYPE).
  bool variant(const VARIANT& v);
  void bytes(std::span<const std::byte> b);

  const std::vector<std::byte>& data() const { return data_; }
  std::vector<std::byte> take() { return std::move(data_); }

 private:
  std::vector<std::byte> data_;
};

// Reads marshalled values, failing (false) on any truncation or malformed
// value; the reader then stays failed. Strings and arrays it returns are fresh
// allocations that the caller owns.
class Reader {
 public:
  explicit Reader(std::span<const std::byte> data) : data_(data) {}

  bool u16(std::uint16_t& v);
  bool u32(std::uint32_t& v);
  bool i32(std::int32_t& v);
  bool guid(GUID& g);
  bool bstr(BSTR& s);
  bool variant(VARIANT& v);

  bool ok() const { return ok_; }
  bool at_end() const { return ok_ && pos_ == data_.size(); }

 private:
  bool take(std::size_t n, std::span<const std::byte>& out);

  std::span<const std::byte> data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace plat::com::wire
