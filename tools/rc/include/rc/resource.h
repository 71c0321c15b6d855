// What the resource compiler produces: resources named by type, name and
// language, each carrying the bytes of its documented binary layout.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

// A resource type or name: an ordinal, or (when text is not empty) a name.
struct ResourceId {
  std::uint16_t ordinal = 0;
  std::u16string text;

  bool is_ordinal() const { return text.empty(); }
  friend bool operator==(const ResourceId&, const ResourceId&) = default;
};

inline ResourceId ordinal_id(std::uint16_t n) { return ResourceId{n, {}}; }

// Predefined resource types.
inline constexpr std::uint16_t kTypeIcon = 3;
inline constexpr std::uint16_t kTypeDialog = 5;
inline constexpr std::uint16_t kTypeString = 6;
inline constexpr std::uint16_t kTypeGroupIcon = 14;

struct Resource {
  ResourceId type;
  ResourceId name;
  std::uint16_t language = 0;
  std::vector<std::uint8_t> data;
};

// A fault in the script, named by file and line; what() reads "file:line: message".
class CompileError : public std::runtime_error {
 public:
  CompileError(std::string file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
        file_(std::move(file)),
        line_(line) {}
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

}  // namespace rc
