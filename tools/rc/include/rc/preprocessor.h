// The preprocessing step of a resource script: #include, #define / #undef of
// object-like symbols, #ifdef / #ifndef / #else / #endif, #pragma (ignored).
#pragma once

#include "rc/token.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rc {

struct LoadedFile {
  std::string path;      // how later messages and nested includes name it
  std::string contents;  // raw bytes
};

// Finds a file named in an #include or a resource statement; relative names
// are looked up beside the including file first. nullopt when not found.
using FileLoader =
    std::function<std::optional<LoadedFile>(const std::string& name, const std::string& including_file)>;

class Preprocessor {
 public:
  explicit Preprocessor(FileLoader loader) : loader_(std::move(loader)) {}

  // Tokens of the script with directives done and symbols replaced.
  std::vector<Token> run(std::string_view text, const std::string& file);

  // Loads a file named by the script (an icon), remembering it as read.
  LoadedFile load(const std::string& name, const Token& where);

  // Every file read so far, in order, the main script excluded.
  const std::vector<std::string>& files_read() const { return files_read_; }

 private:
  void process(std::string_view text, const std::string& file, int depth, std::vector<Token>& out);
  void directive(const Token& t, int depth, std::vector<bool>& skipping, std::vector<Token>& out);
  void expand(const Token& t, std::vector<Token>& out, std::vector<std::string>& active) const;

  FileLoader loader_;
  std::map<std::string, std::vector<Token>> macros_;
  std::vector<std::string> files_read_;
};

}  // namespace rc
