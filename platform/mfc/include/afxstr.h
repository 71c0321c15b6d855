// The framework's string: UTF-16 text with value semantics. Format is a
// printf-style formatter of our own over UTF-16 whose arguments are checked at
// run time: a conversion that finds no argument, or one of an unsuitable type,
// writes nothing, so a wrong format can never read past the arguments given.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "windef.h"

class CStringW;

namespace plat::mfc {

// One argument of a format, classified by its C++ type.
struct FormatArg {
  enum class Kind { Signed, Unsigned, Float, WideText, NarrowText, Pointer };
  Kind kind = Kind::Signed;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double f = 0;
  const char16_t* wide = nullptr;  // null prints as "(null)"
  std::size_t wide_length = 0;     // used when wide_counted
  bool wide_counted = false;
  const char* narrow = nullptr;
  const void* pointer = nullptr;
  int size = 4;  // bytes of an integer argument

  FormatArg() = default;
  template <class T>
    requires(std::is_integral_v<T> || std::is_enum_v<T>)
  FormatArg(T v) {  // NOLINT: implicit on purpose
    using U = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    size = static_cast<int>(sizeof(U));
    if constexpr (std::is_signed_v<U>) {
      kind = Kind::Signed;
      i = static_cast<std::int64_t>(static_cast<U>(v));
      u = static_cast<std::uint64_t>(i);
    } else {
      kind = Kind::Unsigned;
      u = static_cast<std::uint64_t>(static_cast<U>(v));
      i = static_cast<std::int64_t>(u);
    }
  }
  FormatArg(double v) : kind(Kind::Float), f(v) {}
  FormatArg(float v) : kind(Kind::Float), f(v) {}
  FormatArg(const char16_t* s) : kind(Kind::WideText), wide(s) {}
  FormatArg(char16_t* s) : kind(Kind::WideText), wide(s) {}
  FormatArg(std::u16string_view s) : kind(Kind::WideText), wide(s.data()), wide_length(s.size()), wide_counted(true) {}
  FormatArg(const std::u16string& s) : FormatArg(std::u16string_view(s)) {}
  FormatArg(const CStringW& s);
  FormatArg(const char* s) : kind(Kind::NarrowText), narrow(s) {}
  FormatArg(char* s) : kind(Kind::NarrowText), narrow(s) {}
  FormatArg(std::nullptr_t) : kind(Kind::Pointer) {}
  template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, char> && !std::is_same_v<std::remove_cv_t<T>, char16_t>)
  FormatArg(T* p) : kind(Kind::Pointer), pointer(p) {}
};

// Formats `format` with `args`: flags - + space # 0, width and precision
// (numbers or *), sizes h hh l ll I64 I32 I z, conversions d i u o x X c C s S
// p e E f g G and %%. Windows sizes: no size and l are 32 bits. %s and %S take
// text of either width (narrow text is read as UTF-8); %c is a wide character,
// %C and %hc a narrow one. A null text pointer prints "(null)".
std::u16string format_text(std::u16string_view format, std::span<const FormatArg> args);

}  // namespace plat::mfc

class CStringW {
 public:
  using XCHAR = WCHAR;
  using PXSTR = LPWSTR;
  using PCXSTR = LPCWSTR;

  CStringW() = default;
  CStringW(LPCWSTR text) : text_(text ? text : u"") {}  // NOLINT: implicit like the framework's
  CStringW(LPCWSTR text, int length) : text_(text ? std::u16string(text, length > 0 ? length : 0) : std::u16string()) {}
  CStringW(std::u16string_view text) : text_(text) {}  // NOLINT
  CStringW(WCHAR ch, int repeat = 1) : text_(repeat > 0 ? repeat : 0, ch) {}
  CStringW(const CStringW&) = default;
  CStringW(CStringW&&) noexcept = default;
  CStringW& operator=(const CStringW&) = default;
  CStringW& operator=(CStringW&&) noexcept = default;
  CStringW& operator=(LPCWSTR text) {
    text_ = text ? text : u"";
    return *this;
  }
  CStringW& operator=(WCHAR ch) {
    text_.assign(1, ch);
    return *this;
  }

  // Loads string `id` of the program's string table, whatever its length.
  // FALSE (and the string emptied) when there is no such string.
  BOOL LoadString(UINT id);
  BOOL LoadString(HINSTANCE instance, UINT id);

  int GetLength() const { return static_cast<int>(text_.size()); }
  BOOL IsEmpty() const { return text_.empty(); }
  void Empty() { text_.clear(); }
  WCHAR GetAt(int index) const { return text_.at(static_cast<std::size_t>(index)); }
  WCHAR operator[](int index) const { return GetAt(index); }
  void SetAt(int index, WCHAR ch) { text_.at(static_cast<std::size_t>(index)) = ch; }
  operator LPCWSTR() const { return text_.c_str(); }  // NOLINT: implicit like the framework's
  LPCWSTR GetString() const { return text_.c_str(); }
  std::u16string_view view() const { return text_; }
  const std::u16string& str() const { return text_; }

  // A writable buffer of at least `min_length` characters plus a terminator;
  // ReleaseBuffer(-1) takes the length up to the first NUL.
  LPWSTR GetBuffer(int min_length);
  LPWSTR GetBuffer() { return GetBuffer(0); }
  LPWSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int new_length = -1);

  template <class... Args>
  void Format(LPCWSTR format, const Args&... args) {
    const plat::mfc::FormatArg list[] = {plat::mfc::FormatArg(args)..., plat::mfc::FormatArg()};
    text_ = plat::mfc::format_text(format ? format : u"", std::span(list, sizeof...(Args)));
  }
  // The format is string `format_id` of the string table.
  template <class... Args>
  void Format(UINT format_id, const Args&... args) {
    CStringW format;
    format.LoadString(format_id);
    Format(static_cast<LPCWSTR>(format), args...);
  }
  template <class... Args>
  void AppendFormat(LPCWSTR format, const Args&... args) {
    CStringW more;
    more.Format(format, args...);
    text_ += more.text_;
  }

  int Compare(LPCWSTR other) const;
  int CompareNoCase(LPCWSTR other) const;

  CStringW Left(int count) const;
  CStringW Right(int count) const;
  CStringW Mid(int first) const;
  CStringW Mid(int first, int count) const;
  // Index of the first match at or after `start`; -1 when none.
  int Find(WCHAR ch, int start = 0) const;
  int Find(LPCWSTR sub, int start = 0) const;
  int ReverseFind(WCHAR ch) const;
  int Replace(LPCWSTR old_text, LPCWSTR new_text);
  CStringW& MakeUpper();
  CStringW& MakeLower();
  CStringW& Trim();
  CStringW& TrimLeft();
  CStringW& TrimRight();
  void Append(LPCWSTR text) { text_ += text ? text : u""; }
  void AppendChar(WCHAR ch) { text_ += ch; }
  void Truncate(int length) {
    if (length >= 0 && static_cast<std::size_t>(length) < text_.size()) text_.resize(static_cast<std::size_t>(length));
  }

  CStringW& operator+=(const CStringW& other) {
    text_ += other.text_;
    return *this;
  }
  CStringW& operator+=(LPCWSTR other) {
    Append(other);
    return *this;
  }
  CStringW& operator+=(WCHAR ch) {
    text_ += ch;
    return *this;
  }

  friend CStringW operator+(const CStringW& a, const CStringW& b) { return CStringW(a.text_ + b.text_); }
  friend CStringW operator+(const CStringW& a, LPCWSTR b) {
    CStringW r(a);
    r += b;
    return r;
  }
  friend CStringW operator+(LPCWSTR a, const CStringW& b) {
    CStringW r(a);
    r += b;
    return r;
  }
  friend CStringW operator+(const CStringW& a, WCHAR b) {
    CStringW r(a);
    r += b;
    return r;
  }

  friend bool operator==(const CStringW& a, const CStringW& b) { return a.text_ == b.text_; }
  friend bool operator==(const CStringW& a, LPCWSTR b) { return a.Compare(b) == 0; }
  friend bool operator==(LPCWSTR a, const CStringW& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CStringW& a, const CStringW& b) { return !(a == b); }
  friend bool operator!=(const CStringW& a, LPCWSTR b) { return !(a == b); }
  friend bool operator!=(LPCWSTR a, const CStringW& b) { return !(a == b); }
  friend bool operator<(const CStringW& a, const CStringW& b) { return a.text_ < b.text_; }

 private:
  std::u16string text_;
};

using CString = CStringW;

inline plat::mfc::FormatArg::FormatArg(const CStringW& s)
    : kind(Kind::WideText), wide(s.GetString()), wide_length(static_cast<std::size_t>(s.GetLength())), wide_counted(true) {}
