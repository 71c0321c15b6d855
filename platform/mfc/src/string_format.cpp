// The formatter behind CString::Format. Arguments come typed (FormatArg), so
// each conversion checks what it is given instead of trusting the format.
#include <cstdio>
#include <string>

#include "afxstr.h"
#include "plat/utf16.h"

namespace plat::mfc {
namespace {

// One parsed conversion: flags, width, precision, size prefix and conversion character.
struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool zero = false;
  int width = 0;
  int precision = -1;  // -1: none
  int size = 0;        // 0: default (32 bits for integers); 1, 2, 4, 8 bytes
  // Set by the h prefix and the l prefix respectively. They choose the character width only for %c
  // and %C.
  bool narrow_text = false;
  bool wide_text = false;
  char16_t conv = 0;
};

// Hands out arguments in order. next returns null after the last one, so a missing argument makes
// its conversion write nothing.
class Args {
 public:
  explicit Args(std::span<const FormatArg> args) : args_(args) {}
  const FormatArg* next() { return pos_ < args_.size() ? &args_[pos_++] : nullptr; }

 private:
  std::span<const FormatArg> args_;
  std::size_t pos_ = 0;
};

bool is_integer(const FormatArg* a) {
  return a && (a->kind == FormatArg::Kind::Signed || a->kind == FormatArg::Kind::Unsigned);
}

// The width counts prefix and body together. Fill goes after them with '-', between prefix and
// body with '0' when allowed, or else in front. For example, "-" plus "42" at width 6 gives
// "-00042" or "   -42".
void pad(std::u16string& out, std::u16string_view body, const Spec& s, std::u16string_view prefix = {},
         bool zero_pad_allowed = false) {
  const std::size_t len = prefix.size() + body.size();
  const std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
  const std::size_t fill = width > len ? width - len : 0;
  if (s.left) {
    out += prefix;
    out += body;
    out.append(fill, u' ');
  } else if (s.zero && zero_pad_allowed) {
    out += prefix;
    out.append(fill, u'0');
    out += body;
  } else {
    out.append(fill, u' ');
    out += prefix;
    out += body;
  }
}

// Digits are inserted at the front, most significant last. The do-while writes "0" for zero.
std::u16string digits(std::uint64_t v, unsigned base, bool upper) {
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string r;
  do {
    r.insert(r.begin(), static_cast<char16_t>(set[v % base]));
    v /= base;
  } while (v != 0);
  return r;
}

// The integer as the conversion's size sees it.
std::uint64_t truncate_unsigned(std::uint64_t v, int size) {
  // Keeps the low bytes of the size. For example, 0x1FF at size 1 gives 0xFF.
  switch (size) {
    case 1: return v & 0xFFu;
    case 2: return v & 0xFFFFu;
    case 8: return v;
    default: return v & 0xFFFFFFFFu;
  }
}
std::int64_t truncate_signed(std::int64_t v, int size) {
  switch (size) {
    // Narrowing sign-extends, so 0xFF at size 1 reads as -1.
    case 1: return static_cast<std::int8_t>(v);
    case 2: return static_cast<std::int16_t>(v);
    case 8: return v;
    default: return static_cast<std::int32_t>(v);
  }
}

void format_integer(std::u16string& out, const Spec& s, const FormatArg& a) {
  const int size = s.size ? s.size : 4;
  bool negative = false;
  std::uint64_t magnitude = 0;
  unsigned base = 10;
  if (s.conv == u'd' || s.conv == u'i') {
    const std::int64_t v = truncate_signed(a.i, size);
    negative = v < 0;
    // Negating in unsigned arithmetic keeps INT64_MIN from overflowing: its magnitude is 2^63.
    magnitude = negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  } else {
    magnitude = truncate_unsigned(a.u, size);
    base = (s.conv == u'o') ? 8 : (s.conv == u'x' || s.conv == u'X') ? 16 : 10;
  }
  std::u16string body = digits(magnitude, base, s.conv == u'X');
  if (s.precision >= 0) {
    // A zero value with precision 0 writes no digits at all.
    if (s.precision == 0 && magnitude == 0) body.clear();
    // Precision is the minimum digit count. For example, 42 with .5 becomes "00042".
    if (body.size() < static_cast<std::size_t>(s.precision)) body.insert(0, s.precision - body.size(), u'0');
  }
  std::u16string prefix;
  if (negative) {
    prefix = u"-";
  } else if ((s.conv == u'd' || s.conv == u'i') && s.plus) {
    prefix = u"+";
  } else if ((s.conv == u'd' || s.conv == u'i') && s.space) {
    prefix = u" ";
  }
  // '#' adds 0x or 0X only for nonzero values. For octal it ensures a single leading 0.
  if (s.alt && magnitude != 0) {
    if (s.conv == u'x') prefix += u"0x";
    if (s.conv == u'X') prefix += u"0X";
    if (s.conv == u'o' && (body.empty() || body[0] != u'0')) body.insert(0, 1, u'0');
  }
  // When a precision is given, the '0' flag is ignored.
  pad(out, body, s, prefix, s.precision < 0);
}

// Text is written as what it is, wide or narrow, whichever of %s / %S asked.
void format_text_arg(std::u16string& out, const Spec& s, const FormatArg& a) {
  std::u16string_view text;
  std::u16string converted;
  if (a.kind == FormatArg::Kind::WideText) {
    if (a.wide == nullptr) {
      text = u"(null)";
    } else if (a.wide_counted) {
      text = std::u16string_view(a.wide, a.wide_length);
    } else {
      // With a precision, read no further than it allows: the text need not
      // be terminated then.
      std::size_t n = 0;
      // Without a precision, the text is read up to its terminator.
      const std::size_t limit = s.precision >= 0 ? static_cast<std::size_t>(s.precision) : SIZE_MAX;
      while (n < limit && a.wide[n] != 0) ++n;
      text = std::u16string_view(a.wide, n);
    }
  } else if (a.kind == FormatArg::Kind::NarrowText) {
    if (a.narrow == nullptr) {
      text = u"(null)";
    } else {
      std::size_t n = 0;
      // For narrow text, the precision first limits the bytes read, then limits the UTF-16 units
      // after conversion.
      const std::size_t limit = s.precision >= 0 ? static_cast<std::size_t>(s.precision) : SIZE_MAX;
      while (n < limit && a.narrow[n] != 0) ++n;
      converted = plat::to_utf16(std::string_view(a.narrow, n));
      text = converted;
    }
  } else if (a.kind == FormatArg::Kind::Pointer && a.pointer == nullptr) {
    text = u"(null)";
  } else {
    return;  // not text: nothing to write
  }
  // Counted wide text is also cut to the precision here.
  if (s.precision >= 0 && text.size() > static_cast<std::size_t>(s.precision)) text = text.substr(0, s.precision);
  pad(out, text, s);
}

void format_char(std::u16string& out, const Spec& s, const FormatArg& a, bool narrow_wanted) {
  std::u16string body;
  if (narrow_wanted) {
    // Only the low byte is used, converted from narrow text. The wide branch uses the low 16 bits.
    const char c = static_cast<char>(a.u & 0xFF);
    body = plat::to_utf16(std::string_view(&c, 1));
  } else {
    body.assign(1, static_cast<char16_t>(a.u & 0xFFFF));
  }
  pad(out, body, s);
}

void format_float(std::u16string& out, const Spec& s, double v) {
  // Rebuilds a narrow printf spec from the parsed fields and lets snprintf do the formatting. The
  // size prefix is dropped because the value is always a double.
  std::string spec = "%";
  if (s.left) spec += '-';
  if (s.plus) spec += '+';
  if (s.space) spec += ' ';
  if (s.alt) spec += '#';
  if (s.zero) spec += '0';
  if (s.width > 0) spec += std::to_string(s.width);
  if (s.precision >= 0) spec += '.' + std::to_string(s.precision);
  spec += static_cast<char>(s.conv);
  // The first call only measures. A result of zero or less writes nothing.
  const int n = std::snprintf(nullptr, 0, spec.c_str(), v);
  if (n <= 0) return;
  // One extra byte holds snprintf's terminator, which the resize then removes.
  std::string buffer(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(buffer.data(), buffer.size(), spec.c_str(), v);
  buffer.resize(static_cast<std::size_t>(n));
  out += plat::to_utf16(buffer);
}

void format_pointer(std::u16string& out, const Spec& s, const FormatArg& a) {
  std::uint64_t v = 0;
  if (a.kind == FormatArg::Kind::Pointer) v = reinterpret_cast<std::uintptr_t>(a.pointer);
  else if (a.kind == FormatArg::Kind::WideText) v = reinterpret_cast<std::uintptr_t>(a.wide);
  else if (a.kind == FormatArg::Kind::NarrowText) v = reinterpret_cast<std::uintptr_t>(a.narrow);
  else if (is_integer(&a)) v = a.u;
  else return;
  std::u16string body = digits(v, 16, true);
  // Pads to two hex digits per pointer byte; on 64-bit, 0x1234 becomes "0000000000001234".
  // std::min prevents underflow when the digits are already longer.
  body.insert(0, sizeof(void*) * 2 - std::min(body.size(), sizeof(void*) * 2), u'0');
  pad(out, body, s);
}

// Reads a width or precision: digits or '*'. False when '*' finds no integer.
bool read_number(std::u16string_view f, std::size_t& i, Args& args, int& value, bool& from_arg_negative) {
  from_arg_negative = false;
  if (i < f.size() && f[i] == u'*') {
    ++i;
    const FormatArg* a = args.next();
    // A '*' always consumes one argument. A non-integer makes the read fail.
    if (!is_integer(a)) return false;
    const std::int64_t v = truncate_signed(a->i, 4);
    // A negative '*' value yields its magnitude, and the sign is reported to the caller.
    from_arg_negative = v < 0;
    value = static_cast<int>(v < 0 ? -v : v);
    return true;
  }
  int v = 0;
  while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
    // Extra digits are still consumed. For example, "1234567" stops growing at 123456.
    if (v < 100000) v = v * 10 + (f[i] - u'0');  // absurd widths are capped
    ++i;
  }
  value = v;
  return true;
}

}  // namespace

// Walks the format once. Literal characters are copied, and each '%' spec is parsed into a Spec,
// takes its arguments in order and is written by the matching formatter.
std::u16string format_text(std::u16string_view f, std::span<const FormatArg> list) {
  std::u16string out;
  Args args(list);
  std::size_t i = 0;
  while (i < f.size()) {
    const char16_t c = f[i];
    if (c != u'%') {
      out += c;
      ++i;
      continue;
    }
    // start is kept so an unfinished or unknown spec can be written back exactly as typed.
    const std::size_t start = i++;
    if (i < f.size() && f[i] == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    Spec s;
    for (; i < f.size(); ++i) {
      const char16_t flag = f[i];
      if (flag == u'-') s.left = true;
      else if (flag == u'+') s.plus = true;
      else if (flag == u' ') s.space = true;
      else if (flag == u'#') s.alt = true;
      else if (flag == u'0') s.zero = true;
      else break;
    }
    bool negative = false;
    bool ok = read_number(f, i, args, s.width, negative);
    // A negative '*' width means left justification.
    if (negative) s.left = true;
    if (ok && i < f.size() && f[i] == u'.') {
      ++i;
      ok = read_number(f, i, args, s.precision, negative);
      if (negative) s.precision = -1;  // a negative precision means none
    }
    // Size prefixes.
    if (i + 1 < f.size() && f[i] == u'h' && f[i + 1] == u'h') {
      s.size = 1;
      i += 2;
    } else if (i < f.size() && f[i] == u'h') {
      s.size = 2;
      s.narrow_text = true;
      ++i;
    } else if (i + 1 < f.size() && f[i] == u'l' && f[i + 1] == u'l') {
      s.size = 8;
      i += 2;
    } else if (i < f.size() && f[i] == u'l') {
      s.size = 4;
      s.wide_text = true;
      ++i;
    } else if (i + 2 < f.size() && f.substr(i, 3) == u"I64") {
      s.size = 8;
      i += 3;
    } else if (i + 2 < f.size() && f.substr(i, 3) == u"I32") {
      s.size = 4;
      i += 3;
    } else if (i < f.size() && (f[i] == u'I' || f[i] == u'z')) {
      s.size = static_cast<int>(sizeof(void*));
      ++i;
    }
    if (i >= f.size()) {
      out += f.substr(start);  // an unfinished conversion is written as it stands
      break;
    }
    s.conv = f[i++];
    if (!ok) continue;  // '*' found no integer: the conversion writes nothing
    switch (s.conv) {
      case u'd': case u'i': case u'u': case u'o': case u'x': case u'X': {
        const FormatArg* a = args.next();
        // An argument of the wrong kind is still consumed, and the conversion writes nothing.
        if (is_integer(a)) format_integer(out, s, *a);
        break;
      }
      case u'c': case u'C': {
        const FormatArg* a = args.next();
        // %C is narrow unless l is given. %c is wide unless h is given.
        const bool narrow = s.conv == u'C' ? !s.wide_text : s.narrow_text;
        if (is_integer(a)) format_char(out, s, *a, narrow);
        break;
      }
      case u's': case u'S': {
        const FormatArg* a = args.next();
        if (a) format_text_arg(out, s, *a);
        break;
      }
      case u'e': case u'E': case u'f': case u'F': case u'g': case u'G': {
        const FormatArg* a = args.next();
        // Only a Float argument is written. Any other kind is consumed silently.
        if (a && a->kind == FormatArg::Kind::Float) format_float(out, s, a->f);
        break;
      }
      case u'p': {
        const FormatArg* a = args.next();
        if (a) format_pointer(out, s, *a);
        break;
      }
      case u'n':
        args.next();  // writing through an argument is never done
        break;
      default:
        out += f.substr(start, i - start);  // unknown conversion: kept as text
        break;
    }
  }
  return out;
}

}  // namespace plat::mfc
