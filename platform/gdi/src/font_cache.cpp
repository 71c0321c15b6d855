// The font-resolution cache file: its byte layout, its validation and its
// atomic replacement.
#include "font_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

namespace plat::gdi {

namespace {

// Layout: magic, payload length (u32), FNV-1a 64 of the payload, payload.
// Integers are little-endian; strings are a u32 length and their bytes.
constexpr std::string_view kMagic{"QVZFONT\x03", 8};
// 8 magic bytes, 4 for the payload length and 8 for its checksum, 20 in all; the payload starts at
// this offset.
constexpr std::size_t kHeader = 8 + 4 + 8;
// Read limits: a string over 4096 bytes, a count over 65536 or a file over 8 MiB makes the whole
// cache invalid.
constexpr std::uint32_t kMaxString = 4096;
constexpr std::uint32_t kMaxCount = 1 << 16;
constexpr std::size_t kMaxFile = 8u << 20;

// Starts from the 64-bit offset basis; each byte is XORed in and the hash multiplied by the FNV
// prime, wrapping mod 2^64.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

// Appends fields in the layout parse_cache reads; each write needs a matching Reader call in the
// same order.
class Writer {
 public:
  void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) { put(v, 4); }
  void u64(std::uint64_t v) { put(v, 8); }
  // Signed values travel as their two's-complement bit pattern and Reader casts them back.
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void i64(std::int64_t v) { u64(static_cast<std::uint64_t>(v)); }
  void str(std::string_view s) {
    // The length goes first as a u32, then the raw bytes.
    u32(static_cast<std::uint32_t>(s.size()));
    out_.append(s);
  }
  std::string& bytes() { return out_; }

 private:
  // Little-endian: byte i holds bits 8i to 8i+7, so u32(0x01020304) appends 04 03 02 01.
  void put(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  std::string out_;
};

// Every read checks what is left; after the first failure all reads fail.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  bool ok() const { return ok_; }
  bool at_end() const { return ok_ && pos_ == in_.size(); }

  std::uint64_t get(int n) {
    // pos_ never passes the size, so the subtraction cannot wrap; a short read sets ok_ false and
    // returns 0.
    if (!ok_ || in_.size() - pos_ < static_cast<std::size_t>(n)) {
      ok_ = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[pos_ + i])) << (8 * i);
    pos_ += n;
    return v;
  }
  std::uint8_t u8() { return static_cast<std::uint8_t>(get(1)); }
  bool flag() {
    const std::uint8_t v = u8();
    // Any byte other than 0 or 1 fails the reader.
    if (v > 1) ok_ = false;
    return v == 1;
  }
  std::uint32_t u32() { return static_cast<std::uint32_t>(get(4)); }
  std::uint32_t count() {
    const std::uint32_t n = u32();
    // A count over the cap fails the reader and reads as 0, so a corrupt count cannot drive a long
    // loop.
    if (n > kMaxCount) ok_ = false;
    return ok_ ? n : 0;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  std::int64_t i64() { return static_cast<std::int64_t>(get(8)); }
  std::string str() {
    const std::uint32_t n = u32();
    // Checks the cap and the bytes left before copying; failure gives an empty string.
    if (!ok_ || n > kMaxString || in_.size() - pos_ < n) {
      ok_ = false;
      return {};
    }
    std::string s(in_.substr(pos_, n));
    pos_ += n;
    return s;
  }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

bool read_file(const std::string& path, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Only a regular file of at most kMaxFile bytes is read, into a buffer sized once from fstat.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= kMaxFile;
  if (ok) {
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (ok && done < out.size()) {
      const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A read of 0 before the buffer is full means the file shrank and fails the whole read;
      // EINTR is retried.
      if (n <= 0) ok = false;
      else done += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Partial writes resume from where they stopped; EINTR is retried.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// mkdir -p for the cache's own directories; private to the user.
bool make_dirs(const std::string& dir) {
  // Creates each prefix ending at a slash and then the full path: "/a/b" makes "/a", then "/a/b";
  // starting at 1 skips the root.
  for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    const std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  // EEXIST also passes for an existing non-directory, so the final stat checks the path really is
  // a directory.
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Payload order: environment, watched file stamps, then each key with its answer; parse_cache
// reads them back field by field in the same order.
std::string serialize_cache(const CacheContents& c) {
  Writer w;
  w.str(c.environment);
  w.u32(static_cast<std::uint32_t>(c.watched.size()));
  for (const FileStamp& s : c.watched) {
    w.str(s.path);
    w.u8(s.exists ? 1 : 0);
    w.u64(s.size);
    w.i64(s.mtime_ns);
  }
  w.u32(static_cast<std::uint32_t>(c.entries.size()));
  for (const auto& [k, v] : c.entries) {
    w.str(k.family);
    w.str(k.generic);
    w.str(k.lang);
    w.i32(k.weight);
    w.u8(k.italic ? 1 : 0);
    w.u32(k.code_point);
    w.u8(v.found ? 1 : 0);
    w.str(v.path);
    w.i32(v.index);
    w.i32(v.weight);
    w.u8(v.embolden ? 1 : 0);
  }
  // The checksum covers only the payload; the header carries the payload's length and hash.
  const std::string payload = std::move(w.bytes());
  Writer file;
  file.bytes().append(kMagic);
  file.u32(static_cast<std::uint32_t>(payload.size()));
  file.u64(fnv1a(payload));
  file.bytes().append(payload);
  return std::move(file.bytes());
}

std::optional<CacheContents> parse_cache(std::string_view bytes) {
  // The magic, the exact payload length and the checksum must all match before any field is
  // parsed, so a truncated or altered file is rejected whole.
  if (bytes.size() < kHeader || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  Reader header(bytes.substr(kMagic.size(), kHeader - kMagic.size()));
  const std::uint32_t length = header.u32();
  const std::uint64_t sum = header.get(8);
  const std::string_view payload = bytes.substr(kHeader);
  if (payload.size() != length || fnv1a(payload) != sum) return std::nullopt;

  Reader r(payload);
  CacheContents c;
  c.environment = r.str();
  const std::uint32_t watched = r.count();
  // Loops stop once the reader fails, so a bad string ends parsing early and at_end then rejects
  // the file.
  for (std::uint32_t i = 0; i < watched && r.ok(); ++i) {
    FileStamp s;
    s.path = r.str();
    s.exists = r.flag();
    s.size = r.get(8);
    s.mtime_ns = r.i64();
    c.watched.push_back(std::move(s));
  }
  const std::uint32_t entries = r.count();
  for (std::uint32_t i = 0; i < entries && r.ok(); ++i) {
    ResolveKey k;
    k.family = r.str();
    k.generic = r.str();
    k.lang = r.str();
    k.weight = r.i32();
    k.italic = r.flag();
    k.code_point = r.u32();
    ResolvedFace v;
    v.found = r.flag();
    v.path = r.str();
    v.index = r.i32();
    v.weight = r.i32();
    v.embolden = r.flag();
    // An answer must name a file, and one without a face names none.
    if (v.found == v.path.empty()) return std::nullopt;
    // A duplicate key makes the file invalid rather than keeping either answer.
    if (!c.entries.emplace(std::move(k), std::move(v)).second) return std::nullopt;
  }
  // Trailing bytes after the last entry, or any earlier read failure, reject the file.
  if (!r.at_end()) return std::nullopt;
  return c;
}

FileStamp stamp_path(const std::string& path) {
  FileStamp s;
  s.path = path;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    s.exists = true;
    s.size = static_cast<std::uint64_t>(st.st_size);
    // Nanoseconds since the epoch: 5 s and 250 ns give 5000000250.
    s.mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return s;
}

std::string default_cache_path() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Only absolute values are used; XDG_CACHE_HOME wins over HOME, and with neither the empty path
  // turns off both load and save.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quarl-vuz/fonts";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/quarl-vuz/fonts";
  return {};
}

FaceResolver::FaceResolver(std::string cache_path, std::string environment, FaceBackend& backend)
    : path_(std::move(cache_path)), backend_(backend) {
  // The environment is set before load so load can compare the file's environment with it.
  contents_.environment = std::move(environment);
  load();
}

void FaceResolver::load() {
  std::string bytes;
  if (path_.empty() || !read_file(path_, bytes)) return;
  std::optional<CacheContents> parsed = parse_cache(bytes);
  // A mismatch, an empty watch list or any changed watched file leaves the cache empty; answers
  // then come from the backend again and the next save rewrites the file.
  if (!parsed || parsed->environment != contents_.environment || parsed->watched.empty()) return;
  for (const FileStamp& s : parsed->watched)
    if (stamp_path(s.path) != s) return;
  contents_ = std::move(*parsed);
  loaded_ = true;
}

ResolvedFace FaceResolver::resolve(const ResolveKey& key) {
  if (auto it = contents_.entries.find(key); it != contents_.entries.end()) return it->second;
  std::optional<ResolvedFace> answer = backend_.resolve(key);
  // A backend with no answer gives a default ResolvedFace and caches nothing, so the same key asks
  // the backend again next time.
  if (!answer) return {};
  contents_.entries.emplace(key, *answer);
  // Every new answer rewrites the whole file.
  save();
  return *answer;
}

void FaceResolver::save() {
  if (path_.empty()) return;
  // The watch list is taken afresh from the backend now that it runs: the
  // configuration's directories, then every face file an answer names.
  std::set<std::string> paths;
  std::vector<FileStamp> watched;
  auto watch = [&](const std::string& p) {
    // The set drops duplicates, so a face file named by many entries is stamped once.
    if (!p.empty() && paths.insert(p).second) watched.push_back(stamp_path(p));
  };
  for (const std::string& p : backend_.watched_paths()) watch(p);
  for (const auto& [k, v] : contents_.entries) watch(v.path);
  contents_.watched = std::move(watched);

  const std::size_t slash = path_.rfind('/');
  // A cache path with no slash, or one directly under the root, is never saved.
  if (slash == std::string::npos || slash == 0 || !make_dirs(path_.substr(0, slash))) return;
  std::string temp = path_ + ".XXXXXX";
  // The temporary file sits beside the target, so rename replaces the cache in one step and
  // readers see either the old file or the new one; on any failure the temporary is removed.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return;
  const bool written = write_all(fd, serialize_cache(contents_));
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path_.c_str()) != 0) ::unlink(temp.c_str());
}

}  // namespace plat::gdi
