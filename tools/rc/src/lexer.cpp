/*
 * Turns script text into Tokens in one pass. Lexer keeps a byte position and the current line.
 * Whitespace and comments are skipped, and a newline only advances the line and marks the next
 * token as the first on its line; that flag decides whether '#' opens a directive. Strings are
 * collected as raw UTF-8 bytes and decoded to UTF-16 in pieces, with each \x escape inserted
 * between pieces as one UTF-16 unit. Every error throws CompileError with the file and line.
 */
#include "rc/resource.h"
#include "rc/token.h"

#include <cctype>

namespace rc {

// Rejects overlong forms, surrogates and values above 0x10FFFF. Code points above 0xFFFF become
// surrogate pairs: F0 9F 98 80 is U+1F600, pushed as 0xD83D 0xDE00. On failure, out may already
// hold text decoded from earlier sequences.
bool decode_utf8(std::string_view in, std::u16string& out) {
  std::size_t i = 0;
  while (i < in.size()) {
    const auto b0 = static_cast<unsigned char>(in[i]);
    std::uint32_t cp = 0;
    std::size_t extra = 0;
    if (b0 < 0x80) {
      cp = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      cp = b0 & 0x1F;
      extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
      cp = b0 & 0x0F;
      extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
      cp = b0 & 0x07;
      extra = 3;
    } else {
      return false;
    }
    // The continuation bytes in[i + 1] through in[i + extra] must all exist.
    if (extra > 0 && i + extra >= in.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(in[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Each length has a smallest code point it may encode, so C0 80, which decodes to 0 (below
    // 0x80), is rejected.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += extra + 1;
  }
  return true;
}

namespace {

class Lexer {
 public:
  // Every token shares this one copy of the file name through file_.
  Lexer(std::string_view text, const std::string& file)
      : text_(text), file_(std::make_shared<const std::string>(file)) {
    // A UTF-8 byte-order mark is not part of the script.
    if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
  }

  std::vector<Token> run() {
    std::vector<Token> out;
    bool line_start = true;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        line_start = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
        continue;
      }
      if (skip_comment()) continue;
      Token t;
      t.file = file_;
      t.line = line_;
      t.line_start = line_start;
      line_start = false;
      // '#' is a directive only as the first token of a line. Anywhere else it is not in the
      // punctuation set and fails as an unexpected character.
      if (c == '#' && t.line_start) {
        t.kind = TokenKind::kDirective;
        t.text = directive_line();
      } else if (c == '"' || ((c == 'L' || c == 'l') && peek(1) == '"')) {
        if (c != '"') ++pos_;
        t.kind = TokenKind::kString;
        t.wide = string_literal();
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        t.kind = TokenKind::kNumber;
        t.value = number(t.text);
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        t.kind = TokenKind::kIdentifier;
        while (pos_ < text_.size() &&
               (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
          t.text.push_back(text_[pos_++]);
        }
      } else if (std::string_view(",|+-(){}~*/&!").find(c) != std::string_view::npos) {
        t.kind = TokenKind::kPunct;
        t.text = std::string(1, c);
        ++pos_;
      } else {
        fail("unexpected character '" + printable(c) + "'");
      }
      out.push_back(std::move(t));
    }
    return out;
  }

 private:
  // Returns '\0' past the end, so lookahead never reads outside the text.
  char peek(std::size_t ahead) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  [[noreturn]] void fail(const std::string& message) const { throw CompileError(*file_, line_, message); }

  // Non-printable bytes are shown in hex: byte 0x07 prints as "\x07".
  static std::string printable(char c) {
    if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) return std::string(1, c);
    static const char* kHex = "0123456789ABCDEF";
    const auto u = static_cast<unsigned char>(c);
    return std::string("\\x") + kHex[u >> 4] + kHex[u & 15];
  }

  bool skip_comment() {
    // A '/' not followed by '/' or '*' is left for run() to make a punct token.
    if (text_[pos_] != '/') return false;
    if (peek(1) == '/') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      return true;
    }
    if (peek(1) == '*') {
      // An unterminated block comment is reported at the line where it began.
      const int start = line_;
      pos_ += 2;
      while (pos_ < text_.size() && !(text_[pos_] == '*' && peek(1) == '/')) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
      }
      if (pos_ >= text_.size()) throw CompileError(*file_, start, "unterminated comment");
      pos_ += 2;
      return true;
    }
    return false;
  }

  // The rest of the line after '#', with comments removed; a backslash at the
  // end of a line continues it.
  std::string directive_line() {
    ++pos_;
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != '\n') {
      // LF and CRLF after the backslash are both accepted. The joined lines become one space, and
      // line_ still advances so later tokens keep their true line.
      if (text_[pos_] == '\\' && (peek(1) == '\n' || (peek(1) == '\r' && peek(2) == '\n'))) {
        pos_ += peek(1) == '\n' ? 2 : 3;
        ++line_;
        out.push_back(' ');
        continue;
      }
      // A // comment ends the directive and leaves the newline for run() to count. A block comment
      // becomes a space, and skip_comment() counts any newlines inside it.
      if (text_[pos_] == '/' && (peek(1) == '/' || peek(1) == '*')) {
        if (peek(1) == '/') {
          while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
          break;
        }
        skip_comment();
        out.push_back(' ');
        continue;
      }
      // Drops the CR of CRLF line endings.
      if (text_[pos_] != '\r') out.push_back(text_[pos_]);
      ++pos_;
    }
    return out;
  }

  std::int64_t number(std::string& spelling) {
    const std::size_t start = pos_;
    int base = 10;
    // Only 0x or 0X switches the base; a leading zero otherwise stays decimal, so 010 is ten.
    if (text_[pos_] == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
      base = 16;
      pos_ += 2;
    }
    std::int64_t value = 0;
    std::size_t digits = 0;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c))) {
        d = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      } else {
        break;
      }
      value = value * base + d;
      // The check runs after every digit, so value stays at most 0xFFFFFFFF and value * base
      // cannot overflow int64.
      if (value > 0xFFFFFFFFLL) fail("number too large");
      ++digits;
      ++pos_;
    }
    // Catches "0x" with no hex digits after it.
    if (digits == 0) fail("malformed number");
    // Any run of L and U suffix letters is skipped, e.g. 10UL.
    while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u')) {
      ++pos_;
    }
    // Digits running straight into letters, as in 12ab or 0x1G, are an error rather than two
    // tokens.
    if (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_')) {
      fail("malformed number");
    }
    // The spelling includes prefix and suffixes; Parser::describe shows it in messages.
    spelling.assign(text_.substr(start, pos_ - start));
    return value;
  }

  std::u16string string_literal() {
    const int start = line_;
    ++pos_;  // opening quote
    std::string raw;
    std::u16string out;
    // Pending bytes are decoded before each \x value and at the end, so a multi-byte character
    // split by an escape fails to decode.
    auto flush = [&] {
      if (!decode_utf8(raw, out)) throw CompileError(*file_, start, "string is not valid UTF-8");
      raw.clear();
    };
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') throw CompileError(*file_, start, "unterminated string");
      const char c = text_[pos_++];
      if (c == '"') {
        // Two quotes stand for one: "say ""hi""" gives say "hi".
        if (pos_ < text_.size() && text_[pos_] == '"') {  // "" is one quote
          raw.push_back('"');
          ++pos_;
          continue;
        }
        break;
      }
      if (c != '\\') {
        raw.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) throw CompileError(*file_, start, "unterminated string");
      const char e = text_[pos_++];
      switch (e) {
        case 'n': raw.push_back('\n'); break;
        case 'r': raw.push_back('\r'); break;
        case 't': raw.push_back('\t'); break;
        case 'a': raw.push_back('\a'); break;
        case '\\': raw.push_back('\\'); break;
        case '"': raw.push_back('"'); break;
        case '\'': raw.push_back('\''); break;
        case '0': raw.push_back('\0'); break;
        case 'x':
        case 'X': {
          // At most four hex digits, giving one UTF-16 unit: \x41 is 'A', and \x20AC12 is U+20AC
          // followed by "12".
          std::uint32_t v = 0;
          int n = 0;
          while (n < 4 && pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) {
            const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(text_[pos_++])));
            v = v * 16 + static_cast<std::uint32_t>(h <= '9' ? h - '0' : h - 'a' + 10);
            ++n;
          }
          if (n == 0) throw CompileError(*file_, line_, "\\x without hex digits");
          flush();
          out.push_back(static_cast<char16_t>(v));
          break;
        }
        default:
          throw CompileError(*file_, line_, std::string("unknown escape \\") + printable(e));
      }
    }
    flush();
    return out;
  }

  std::string_view text_;
  std::shared_ptr<const std::string> file_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

// Line numbers start at 1 and skip a leading UTF-8 byte-order mark.
std::vector<Token> tokenize(std::string_view text, const std::string& file_name) {
  return Lexer(text, file_name).run();
}

}  // namespace rc
