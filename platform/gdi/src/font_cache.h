// The persistent font-resolution cache. Resolving a face through fontconfig
// means loading its whole configuration, which costs more than the rest of a
// dialog's start-up; the answers do not change until fonts or the
// configuration do, so they are kept in a small per-user file and fontconfig
// is started only when an answer is missing or the file is out of date.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::gdi {

// What was asked: a face query at a weight and slant, and for glyph fallback
// the code point the face must have (0 when asking for the face itself).
struct ResolveKey {
  std::string family;
  std::string generic;
  std::string lang;
  int weight = 0;
  bool italic = false;
  std::uint32_t code_point = 0;
  auto operator<=>(const ResolveKey&) const = default;
};

// What fontconfig answered; found is false when it had no face at all.
struct ResolvedFace {
  bool found = false;
  std::string path;
  int index = 0;
  int weight = 0;
  bool embolden = false;
  bool operator==(const ResolvedFace&) const = default;
};

// A file or directory whose change makes the answers stale. A path that does
// not exist is recorded too: creating it (a user font directory, a user
// configuration file) must also invalidate.
struct FileStamp {
  std::string path;
  bool exists = false;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

struct CacheContents {
  std::string environment;  // what outside the files steers the answers
  std::vector<FileStamp> watched;
  std::map<ResolveKey, ResolvedFace> entries;
  bool operator==(const CacheContents&) const = default;
};

// The file's bytes. Pure.
std::string serialize_cache(const CacheContents& contents);
// Bounds-checked reading of a cache file's bytes; nullopt for anything that is
// not exactly a well-formed file of this version (wrong magic, checksum,
// lengths, trailing bytes). Pure.
std::optional<CacheContents> parse_cache(std::string_view bytes);

// The current state of a path (lstat-free: follows links, as opening does).
FileStamp stamp_path(const std::string& path);

// The cache file's place: $XDG_CACHE_HOME/quarl-vuz/fonts, else
// $HOME/.cache/quarl-vuz/fonts; empty when neither is set (no cache).
std::string default_cache_path();

// Where answers come from when the cache has none: fontconfig, started lazily.
class FaceBackend {
 public:
  virtual ~FaceBackend() = default;
  // nullopt when the backend cannot answer at all (not started, shut down):
  // such a non-answer is not remembered.
  virtual std::optional<ResolvedFace> resolve(const ResolveKey& key) = 0;
  // Everything whose change can change an answer (configuration files and
  // directories, font directories).
  virtual std::vector<std::string> watched_paths() = 0;
};

// Answers from the cache file while it is current, else from the backend; a
// new answer is written back at once (temp file + rename), so a later start
// needs no backend at all. A file that is damaged, foreign, stale or made
// under another environment is ignored and replaced. Not thread-safe.
class FaceResolver {
 public:
  // An empty path keeps answers in memory only.
  FaceResolver(std::string cache_path, std::string environment, FaceBackend& backend);

  ResolvedFace resolve(const ResolveKey& key);

  // Whether the answers came from a current file (for tests and diagnostics).
  bool loaded_from_file() const { return loaded_; }

 private:
  void load();
  void save();

  std::string path_;
  FaceBackend& backend_;
  CacheContents contents_;
  bool loaded_ = false;
};

}  // namespace plat::gdi
