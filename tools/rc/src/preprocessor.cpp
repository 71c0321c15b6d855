/*
 * Expands a script's preprocessor layer into one token stream. process tokenizes a file's text and
 * hands each directive token to directive. Other tokens are dropped while any enclosing
 * conditional is skipping; the rest go through expand into the shared output vector. #include
 * recurses into process, so included tokens land in place. macros_ persists across files and later
 * text, while the stack of open conditionals is local to each process call.
 */
#include "rc/preprocessor.h"

#include "rc/resource.h"

#include <algorithm>
#include <cctype>

namespace rc {
namespace {

// Each #include adds one level, so any chain of includes, a file including itself among them,
// fails once depth reaches 32.
constexpr int kMaxIncludeDepth = 32;

std::string trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Splits "define NAME body" into the keyword and the rest.
std::pair<std::string, std::string> split_word(std::string_view s) {
  const std::string t = trim(s);
  // The word is the leading run of letters, digits and underscores after trimming, so "ifdef X"
  // gives {"ifdef", "X"} and "(x)" gives an empty word with everything in the rest.
  std::size_t i = 0;
  while (i < t.size() && (std::isalnum(static_cast<unsigned char>(t[i])) || t[i] == '_')) ++i;
  return {t.substr(0, i), trim(std::string_view(t).substr(i))};
}

[[noreturn]] void fail(const Token& at, const std::string& message) {
  throw CompileError(*at.file, at.line, message);
}

}  // namespace

std::vector<Token> Preprocessor::run(std::string_view text, const std::string& file) {
  std::vector<Token> out;
  process(text, file, 0, out);
  return out;
}

LoadedFile Preprocessor::load(const std::string& name, const Token& where) {
  // The loader gets the requested name and the including token's file, and an empty result becomes
  // a located "cannot open file" error. Every successful load is appended to files_read_, so a
  // file included twice appears twice.
  auto found = loader_(name, *where.file);
  if (!found) fail(where, "cannot open file \"" + name + "\"");
  files_read_.push_back(found->path);
  return std::move(*found);
}

void Preprocessor::process(std::string_view text, const std::string& file, int depth, std::vector<Token>& out) {
  const std::vector<Token> tokens = tokenize(text, file);
  std::vector<bool> skipping;  // one entry per open #if block
  for (const Token& t : tokens) {
    if (t.kind == TokenKind::kDirective) {
      directive(t, depth, skipping, out);
      continue;
    }
    // A token is dropped if any open block is skipping, not just the innermost one, so an active
    // #else inside an inactive outer block still emits nothing.
    if (std::find(skipping.begin(), skipping.end(), true) != skipping.end()) continue;
    std::vector<std::string> active;
    expand(t, out, active);
  }
  if (!skipping.empty()) {
    const int last = tokens.empty() ? 1 : tokens.back().line;
    throw CompileError(file, last, "missing #endif");
  }
}

void Preprocessor::directive(const Token& t, int depth, std::vector<bool>& skipping, std::vector<Token>& out) {
  const auto [word, rest] = split_word(t.text);
  const bool skipped = std::find(skipping.begin(), skipping.end(), true) != skipping.end();
  // Conditionals are handled before the skipped check so nesting stays balanced inside inactive
  // regions; a nested #ifdef there pushes an entry whose value no longer matters.
  if (word == "ifdef" || word == "ifndef") {
    const auto [name, extra] = split_word(rest);
    if (name.empty()) fail(t, "#" + word + " without a name");
    const bool defined = macros_.contains(name);
    skipping.push_back(word == "ifdef" ? !defined : defined);
    return;
  }
  if (word == "if") {
    // Only the constant forms "#if 0" and "#if 1" appear in scripts we build.
    if (rest != "0" && rest != "1") fail(t, "#if supports only the constants 0 and 1");
    skipping.push_back(rest == "0");
    return;
  }
  if (word == "else") {
    if (skipping.empty()) fail(t, "#else without #if");
    skipping.back() = !skipping.back();
    return;
  }
  if (word == "endif") {
    if (skipping.empty()) fail(t, "#endif without #if");
    skipping.pop_back();
    return;
  }
  // Every other directive, #include and #error included, is ignored inside an inactive block.
  if (skipped) return;
  if (word == "include") {
    if (depth >= kMaxIncludeDepth) fail(t, "#include nested too deeply");
    if (rest.size() < 2 || !((rest.front() == '"' && rest.back() == '"') || (rest.front() == '<' && rest.back() == '>'))) {
      fail(t, "#include expects \"file\" or <file>");
    }
    const std::string name = rest.substr(1, rest.size() - 2);
    const LoadedFile f = load(name, t);
    process(f.contents, f.path, depth + 1, out);
    return;
  }
  if (word == "define") {
    const auto [name, body] = split_word(rest);
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) fail(t, "#define without a name");
    const std::string full = trim(rest);
    // Only a '(' directly after the name marks parameters: "#define F(x) x" fails, while "#define
    // F (x)" defines F as the tokens ( x ).
    if (full.size() > name.size() && full[name.size()] == '(') fail(t, "macros with parameters are not supported");
    std::vector<Token> tokens = tokenize(body, *t.file);
    for (Token& b : tokens) {
      b.file = t.file;
      b.line = t.line;
      b.line_start = false;
      if (b.kind == TokenKind::kDirective) fail(t, "malformed #define");
    }
    macros_[name] = std::move(tokens);
    return;
  }
  if (word == "undef") {
    macros_.erase(split_word(rest).first);
    return;
  }
  if (word == "pragma") return;  // code_page and the like: scripts are UTF-8
  if (word == "error") fail(t, "#error " + rest);
  fail(t, "unknown directive #" + word);
}

// Recursively replaces a defined identifier by its body. active lists the macros being expanded,
// so with "#define A B" and "#define B A", A expands through B back to a plain A token instead of
// looping.
void Preprocessor::expand(const Token& t, std::vector<Token>& out, std::vector<std::string>& active) const {
  if (t.kind == TokenKind::kIdentifier) {
    const auto it = macros_.find(t.text);
    if (it != macros_.end() && std::find(active.begin(), active.end(), t.text) == active.end()) {
      active.push_back(t.text);
      bool first = true;
      for (Token b : it->second) {
        b.file = t.file;  // errors point at the use
        b.line = t.line;
        b.line_start = first && t.line_start;
        first = false;
        expand(b, out, active);
      }
      active.pop_back();
      return;
    }
  }
  out.push_back(t);
}

}  // namespace rc
