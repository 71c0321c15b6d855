// Tokens of a resource script, each remembering where it was written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

enum class TokenKind {
  kIdentifier,  // names, keywords, #define'd symbols
  kNumber,      // value holds the number
  kString,      // wide holds the decoded text
  kPunct,       // text holds one of , | + - ( ) { } ~ * / & !
  kDirective,   // text holds the whole preprocessor line after '#'
};

struct Token {
  TokenKind kind = TokenKind::kIdentifier;
  std::string text;
  std::u16string wide;
  std::int64_t value = 0;
  std::shared_ptr<const std::string> file;
  int line = 0;
  bool line_start = false;  // first token of its line

  bool is(TokenKind k, std::string_view t) const { return kind == k && text == t; }
  bool is_punct(std::string_view t) const { return is(TokenKind::kPunct, t); }
};

// Splits UTF-8 text into tokens. Comments vanish; a line starting with '#'
// becomes one directive token. Strings accept "" for a quote and the escapes
// \n \r \t \a \\ \" \' \0 \xHHHH. Malformed input throws CompileError.
std::vector<Token> tokenize(std::string_view text, const std::string& file_name);

// Decodes strict UTF-8 into UTF-16; returns false on a malformed sequence.
bool decode_utf8(std::string_view in, std::u16string& out);

}  // namespace rc
