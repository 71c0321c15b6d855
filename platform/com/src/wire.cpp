/*
 * Encodes and decodes the frames and values of the client/server wire protocol, all little-endian
 * whatever the host order. A frame header carries magic, version, type and body length at offsets
 * 0, 4, 6 and 8, followed by the body; decode_frame checks each header field as soon as its bytes
 * are present. Writer appends typed values to a byte vector. Reader consumes them from a span with
 * an ok_ flag that, once cleared, makes every later read fail. Variants travel as a 16-bit type
 * followed by a payload: a 32-bit value, a string, or a byte array of up to kMaxDims dimensions.
 */
#include "plat/com/wire.h"

#include <cstring>

#include "oleauto.h"

namespace plat::com::wire {
namespace {

std::uint32_t load_u32(const std::byte* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t load_u16(const std::byte* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8));
}

void store_u32(std::vector<std::byte>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>((v >> (8 * i)) & 0xFF));
}

void store_u16(std::vector<std::byte>& out, std::uint16_t v) {
  out.push_back(static_cast<std::byte>(v & 0xFF));
  out.push_back(static_cast<std::byte>(v >> 8));
}

// Sent in place of a byte count to mark a null string, as distinct from an empty one.
constexpr std::uint32_t kNullString = 0xFFFFFFFF;
constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;
// Arrays travel with at most this many dimensions.
constexpr std::uint16_t kMaxDims = 8;

}  // namespace

DecodeResult decode_frame(std::span<const std::byte> bytes) {
  DecodeResult r;
  // Judge the header field by field as soon as each is present, so that garbage
  // is refused without waiting for more of it.
  if (bytes.size() >= 4 && load_u32(bytes.data()) != kMagic) {
    r.status = DecodeStatus::BadMagic;
    return r;
  }
  if (bytes.size() >= 6 && load_u16(bytes.data() + 4) != kVersion) {
    r.status = DecodeStatus::BadVersion;
    return r;
  }
  if (bytes.size() >= 8) {
    const std::uint16_t type = load_u16(bytes.data() + 6);
    // Only type numbers from Activate to Reply inclusive are accepted, so the frame types must
    // stay numbered contiguously in that range.
    if (type < static_cast<std::uint16_t>(FrameType::Activate) || type > static_cast<std::uint16_t>(FrameType::Reply)) {
      r.status = DecodeStatus::BadType;
      return r;
    }
  }
  if (bytes.size() < kHeaderSize) return r;
  const std::uint32_t length = load_u32(bytes.data() + 8);
  // The length is judged before the body arrives, so an oversized length is refused without
  // waiting for or buffering that body.
  if (length > kMaxBody) {
    r.status = DecodeStatus::TooLarge;
    return r;
  }
  // This subtraction cannot underflow, because a full header is known to be present here.
  if (bytes.size() - kHeaderSize < length) return r;
  r.status = DecodeStatus::Complete;
  r.frame.type = static_cast<FrameType>(load_u16(bytes.data() + 6));
  r.frame.body.assign(bytes.begin() + kHeaderSize, bytes.begin() + kHeaderSize + length);
  // consumed lets the caller step on to the next frame in the same buffer.
  r.consumed = kHeaderSize + length;
  return r;
}

std::vector<std::byte> encode_frame(FrameType type, std::span<const std::byte> body) {
  std::vector<std::byte> out;
  out.reserve(kHeaderSize + body.size());
  store_u32(out, kMagic);
  store_u16(out, kVersion);
  store_u16(out, static_cast<std::uint16_t>(type));
  store_u32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

void Writer::u16(std::uint16_t v) { store_u16(data_, v); }
void Writer::u32(std::uint32_t v) { store_u32(data_, v); }

void Writer::guid(const GUID& g) {
  u32(g.Data1);
  u16(g.Data2);
  u16(g.Data3);
  for (BYTE b : g.Data4) data_.push_back(static_cast<std::byte>(b));
}

void Writer::bytes(std::span<const std::byte> b) { data_.insert(data_.end(), b.begin(), b.end()); }

// Writes the byte length and then the content; a BSTR may hold an odd number of bytes, and its
// last byte is copied as is. For example, a 5-byte string goes out as the length 5, two 16-bit
// units, then one byte.
void Writer::bstr(const WCHAR* s) {
  if (s == nullptr) {
    u32(kNullString);
    return;
  }
  const UINT length = SysStringByteLen(const_cast<BSTR>(s));
  u32(length);
  const auto* raw = reinterpret_cast<const std::byte*>(s);
  // Code units go out little-endian whatever the host order is.
  for (UINT i = 0; i + 1 < length; i += 2) {
    char16_t c;
    std::memcpy(&c, raw + i, 2);
    u16(c);
  }
  if (length % 2 != 0) data_.push_back(raw[length - 1]);
}

bool Writer::variant(const VARIANT& v) {
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
      u16(v.vt);
      return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      u16(v.vt);
      u32(v.ulVal);
      return true;
    case VT_BSTR:
      u16(v.vt);
      bstr(v.bstrVal);
      return true;
    case kByteArray: {
      SAFEARRAY* psa = v.parray;
      // Only byte arrays with 1 to kMaxDims dimensions are sent; anything else returns false
      // before a byte of the variant is written.
      if (psa == nullptr || psa->cDims == 0 || psa->cDims > kMaxDims || psa->cbElements != 1) return false;
      u16(v.vt);
      u16(psa->cDims);
      std::uint64_t total = 1;
      // Dimensions go out by number starting at 1, each as its count and then its lower bound;
      // Reader::variant hands them to SafeArrayCreate in that same order.
      for (UINT d = 1; d <= psa->cDims; ++d) {
        LONG lower = 0;
        SafeArrayGetLBound(psa, d, &lower);
        const ULONG count = psa->rgsabound[psa->cDims - d].cElements;
        u32(count);
        i32(lower);
        total *= count;
      }
      bytes({static_cast<const std::byte*>(psa->pvData), static_cast<std::size_t>(total)});
      return true;
    }
    default:
      return false;
  }
}

// The subtraction cannot underflow because pos_ never passes data_.size(); on short data ok_ is
// cleared and stays cleared.
bool Reader::take(std::size_t n, std::span<const std::byte>& out) {
  if (!ok_ || data_.size() - pos_ < n) {
    ok_ = false;
    return false;
  }
  out = data_.subspan(pos_, n);
  pos_ += n;
  return true;
}

bool Reader::u16(std::uint16_t& v) {
  std::span<const std::byte> s;
  if (!take(2, s)) return false;
  v = load_u16(s.data());
  return true;
}

bool Reader::u32(std::uint32_t& v) {
  std::span<const std::byte> s;
  if (!take(4, s)) return false;
  v = load_u32(s.data());
  return true;
}

bool Reader::i32(std::int32_t& v) {
  std::uint32_t u = 0;
  if (!u32(u)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}

bool Reader::guid(GUID& g) {
  std::span<const std::byte> s;
  if (!u32(g.Data1) || !u16(g.Data2) || !u16(g.Data3) || !take(8, s)) return false;
  std::memcpy(g.Data4, s.data(), 8);
  return true;
}

// Null travels as kNullString and reads back as nullptr; any other string is copied into a fresh
// BSTR that the caller owns.
bool Reader::bstr(BSTR& out) {
  out = nullptr;
  std::uint32_t length = 0;
  if (!u32(length)) return false;
  if (length == kNullString) return true;
  std::span<const std::byte> s;
  if (!take(length, s)) return false;
  BSTR text = SysAllocStringByteLen(nullptr, length);
  if (text == nullptr) {
    ok_ = false;
    return false;
  }
  auto* raw = reinterpret_cast<std::byte*>(text);
  for (std::uint32_t i = 0; i + 1 < length; i += 2) {
    const char16_t c = load_u16(s.data() + i);
    std::memcpy(raw + i, &c, 2);
  }
  if (length % 2 != 0) raw[length - 1] = s[length - 1];
  out = text;
  return true;
}

bool Reader::variant(VARIANT& v) {
  // The variant starts out empty, so a failed read leaves nothing in it to free.
  VariantInit(&v);
  std::uint16_t vt = 0;
  if (!u16(vt)) return false;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      v.vt = vt;
      return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: {
      std::uint32_t value = 0;
      if (!u32(value)) return false;
      v.vt = vt;
      v.ulVal = value;
      return true;
    }
    case VT_BSTR: {
      BSTR s = nullptr;
      if (!bstr(s)) return false;
      v.vt = VT_BSTR;
      v.bstrVal = s;
      return true;
    }
    case kByteArray: {
      std::uint16_t dims = 0;
      if (!u16(dims) || dims == 0 || dims > kMaxDims) {
        ok_ = false;
        return false;
      }
      SAFEARRAYBOUND bounds[kMaxDims];
      std::uint64_t total = 1;
      for (std::uint16_t d = 0; d < dims; ++d) {
        if (!u32(bounds[d].cElements) || !i32(bounds[d].lLbound)) return false;
        total *= bounds[d].cElements;
        // The elements must be in the frame: this also bounds the allocation.
        if (total > data_.size() - pos_) {
          ok_ = false;
          return false;
        }
      }
      std::span<const std::byte> s;
      if (!take(static_cast<std::size_t>(total), s)) return false;
      // The bounds arrived ordered by dimension number from 1, the order SafeArrayCreate takes.
      SAFEARRAY* psa = SafeArrayCreate(VT_UI1, dims, bounds);
      if (psa == nullptr) {
        ok_ = false;
        return false;
      }
      if (!s.empty()) std::memcpy(psa->pvData, s.data(), s.size());
      v.vt = kByteArray;
      v.parray = psa;
      return true;
    }
    default:
      ok_ = false;
      return false;
  }
}

}  // namespace plat::com::wire
