// The persistent font-resolution cache: its file layout, its refusal of
// damaged files, and when a start-up may trust it instead of fontconfig.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "font_cache.h"

namespace plat::gdi {
namespace {

namespace fs = std::filesystem;

// Opens in binary mode so bytes come back unchanged; a file that cannot be opened gives an empty
// string, because the iterator over a failed stream already equals the end iterator.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& bytes) {
  // The temporary stream is destroyed at the end of this statement, which flushes and closes it,
  // so the file is complete on disk when the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Gives each test its own directory, so cache files and fonts from one test never reach another.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, which is why the template is passed through
    // data() as a writable buffer rather than through c_str().
    std::string templ = (fs::temp_directory_path() / "fontcache.XXXXXX").string();
    path_ = ::mkdtemp(templ.data());
  }
  // Removes the whole tree, including the cache directories the resolver creates under it.
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Answers every key with the face file it is given; counts how often it is asked.
class FakeBackend final : public FaceBackend {
 public:
  FakeBackend(std::string face, std::vector<std::string> watched) : face_(std::move(face)), watched_(std::move(watched)) {}
  // Every call is counted, even one that gets no answer, so tests can tell backend lookups from
  // answers given by the cache.
  std::optional<ResolvedFace> resolve(const ResolveKey& key) override {
    ++calls;
    // No answer at all, as opposed to an answer that no face has the character.
    if (unavailable) return std::nullopt;
    if (key.code_point == 0x10FFFF) return ResolvedFace{};  // nobody has it
    // The third value is weight / 100, so 400 gives 4 and 700 gives 7; a file reproduces it only
    // if it stored the whole answer.
    return ResolvedFace{true, face_, key.weight / 100, key.weight, key.italic};
  }
  // The resolver is handed these paths; the stale-file tests show that a change to any of them
  // makes a saved file untrusted.
  std::vector<std::string> watched_paths() override { return watched_; }
  int calls = 0;
  bool unavailable = false;

 private:
  std::string face_;
  std::vector<std::string> watched_;
};

// Covers each kind of field: a watched path that exists and one that does not, an entry with
// family and language, an italic fallback entry whose path holds bytes outside ASCII, and an
// answer with no face.
CacheContents sample() {
  CacheContents c;
  c.environment = "fontconfig 21400\nLANG=ja_JP.UTF-8";
  // The last value of the first watch needs more than 32 bits, so the round trip fails if it keeps
  // fewer than eight bytes of it.
  c.watched = {{"/etc/fonts", true, 4096, 1700000000123456789}, {"/home/u/.fonts", false, 0, 0}};
  c.entries[{"MS UI Gothic", "sans-serif", "ja", 400, false, 0}] = {true, "/usr/share/fonts/noto/NotoSansCJK.ttc", 2, 80, false};
  c.entries[{"", "monospace", "", 700, true, 0x4E2D}] = {true, "/f/\xE6\x97\xA5\xE6\x9C\xAC.otf", 0, 200, true};
  c.entries[{"Tahoma", "sans-serif", "", 400, false, 0x10FFFF}] = {};
  return c;
}

// 64-bit FNV-1a: xor each byte into the hash, then multiply by the FNV prime. seal depends on this
// being the checksum parse_cache verifies.
std::uint64_t fnv1a(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

// A file around any payload, with a correct length and checksum: the payload's
// own structure is then all that can reject it.
std::string seal(const std::string& payload) {
  // The first 8 bytes of any serialized file are its magic and version; then come a 4-byte length
  // and an 8-byte checksum, 8 + 4 + 8 = 20 bytes in all, which is why the damage test takes the
  // payload as good.substr(20).
  std::string out = serialize_cache(CacheContents{}).substr(0, 8);
  // Payload length, lowest byte first, the same order le32 uses.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((payload.size() >> (8 * i)) & 0xFF));
  const std::uint64_t sum = fnv1a(payload);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((sum >> (8 * i)) & 0xFF));
  return out + payload;
}

// Little-endian 32-bit integer, the encoding the hand-built payloads below use for counts,
// lengths, weights and code points.
std::string le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

TEST(FontCacheFile, RoundTripsEveryField) {
  const CacheContents c = sample();
  // Equality of the whole CacheContents checks every field at once, including the entry that holds
  // no face.
  const auto parsed = parse_cache(serialize_cache(c));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, c);
}

TEST(FontCacheFile, EveryTruncationIsRejected) {
  const std::string good = serialize_cache(sample());
  // Every proper prefix, from the empty string up to one byte short, must fail; the full length is
  // left to the round-trip test.
  for (std::size_t n = 0; n < good.size(); ++n)
    EXPECT_FALSE(parse_cache(std::string_view(good).substr(0, n)).has_value()) << "length " << n;
}

TEST(FontCacheFile, DamagedFilesAreRejected) {
  const std::string good = serialize_cache(sample());
  const std::string payload = good.substr(20);
  // One entry's key: empty family, generic and language strings (a 4-byte length and then the
  // bytes), weight 400, a one-byte italic flag of 0, and code point 0.
  const std::string entry_tail = le32(0) + le32(0) + le32(0) + le32(400) + '\0' + le32(0);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Payload order, as these cases build it: environment string, watch count and watches (path,
  // one-byte flag, 16 further bytes), then entry count and entries (key, then the answer: found
  // flag, path, two 32-bit values, one-byte flag). Cases made with seal carry a correct length and
  // checksum, so only the parser's own checks can reject them. The 5000-byte string is fully
  // present, so refusing it shows a length cap below 5000.
  const Case cases[] = {
      {"foreign magic", "XVZFONT\x02" + good.substr(8)},
      {"older version", std::string("QVZFONT\x02", 8) + good.substr(8)},
      {"one byte changed", good.substr(0, good.size() - 3) + static_cast<char>(good[good.size() - 3] ^ 0x40) +
                               good.substr(good.size() - 2)},
      {"trailing byte outside the payload", good + 'x'},
      {"length field past the end", good.substr(0, 8) + le32(0xFFFFFFF0) + good.substr(12)},
      {"trailing byte inside the payload", seal(payload + 'x')},
      {"string longer than the payload", seal(le32(1000) + "abc")},
      {"string over the length limit", seal(le32(5000) + std::string(5000, 'a') + le32(0) + le32(0))},
      {"huge watch count", seal(le32(0) + le32(0xFFFFFFFF))},
      {"huge entry count", seal(le32(0) + le32(0) + le32(0xFFFFFFFF))},
      {"flag that is not 0 or 1", seal(le32(0) + le32(1) + le32(1) + "/" + '\x02' + std::string(16, '\0') + le32(0))},
      {"answer with a face but no file", seal(le32(0) + le32(0) + le32(1) + entry_tail + '\x01' + le32(0) +
                                              le32(0) + le32(0) + '\0')},
      {"answer without a face naming a file", seal(le32(0) + le32(0) + le32(1) + entry_tail + '\0' + le32(1) + "/" +
                                                   le32(0) + le32(0) + '\0')},
      {"the same question twice", seal(le32(0) + le32(0) + le32(2) + entry_tail + '\0' + le32(0) + le32(0) +
                                       le32(0) + '\0' + entry_tail + '\0' + le32(0) + le32(0) + le32(0) + '\0')},
  };
  // The case name in the failure message says which damage was accepted.
  for (const Case& c : cases) EXPECT_FALSE(parse_cache(c.bytes).has_value()) << c.name;
  // The hand-built layout itself is sound: the same entry once is accepted.
  EXPECT_TRUE(parse_cache(seal(le32(0) + le32(0) + le32(1) + entry_tail + '\0' + le32(0) + le32(0) + le32(0) + '\0'))
                  .has_value());
}

// A cache directory, a face file and a configuration directory the backend
// reports as watched.
class FaceResolverTest : public ::testing::Test {
 protected:
  // The parent directories of the cache path are not made here, so the resolver has to create them
  // when it writes.
  void SetUp() override {
    font = tmp.path() + "/face.ttf";
    config_dir = tmp.path() + "/conf.d";
    // Watched but never created, so creating it later counts as a change to the fonts.
    absent = tmp.path() + "/user-fonts";
    cache = tmp.path() + "/cache/quarl-vuz/fonts";
    // The byte count matters: the stale-file table rewrites it with contents of another length.
    write_bytes(font, "font bytes");
    fs::create_directory(config_dir);
  }

  FakeBackend backend() { return FakeBackend(font, {config_dir, absent}); }

  // Code point 0 asks for the face itself; a nonzero one asks for a face that has that character.
  static ResolveKey key(int weight, std::uint32_t c = 0) { return {"Tahoma", "sans-serif", "", weight, false, c}; }

  // A first start that resolves two faces and a fallback, writing the cache.
  void first_start() {
    FakeBackend b = backend();
    // The environment string is part of what a later start must match, so every start here passes
    // the same "env".
    FaceResolver r(cache, "env", b);
    EXPECT_FALSE(r.loaded_from_file());
    EXPECT_EQ(r.resolve(key(400)).path, font);
    r.resolve(key(700));
    r.resolve(key(400, 0x65E5));
    EXPECT_EQ(r.resolve(key(400)).path, font);  // in memory now
    // Three distinct keys make three backend calls; the repeated key(400) was answered from
    // memory. The next tests depend on the file holding all three answers once r has gone out of
    // scope.
    EXPECT_EQ(b.calls, 3);
  }

  // Open to the table of changes below.
 public:
  TempDir tmp;
  std::string font, config_dir, absent, cache;
};

TEST_F(FaceResolverTest, SecondStartAnswersFromTheFileAlone) {
  first_start();
  FakeBackend b = backend();
  FaceResolver r(cache, "env", b);
  EXPECT_TRUE(r.loaded_from_file());
  // Comparing the whole answer, including the 4 and 7, shows the values came from the file and not
  // from a backend call.
  EXPECT_EQ(r.resolve(key(400)), (ResolvedFace{true, font, 4, 400, false}));
  EXPECT_EQ(r.resolve(key(700)), (ResolvedFace{true, font, 7, 700, false}));
  EXPECT_EQ(r.resolve(key(400, 0x65E5)).path, font);
  EXPECT_EQ(b.calls, 0);
}

TEST_F(FaceResolverTest, AMissAsksTheBackendAndIsRememberedToo) {
  first_start();
  {
    FakeBackend b = backend();
    FaceResolver r(cache, "env", b);
    EXPECT_EQ(r.resolve(key(400, 0xAC00)).path, font);
    EXPECT_FALSE(r.resolve(key(400, 0x10FFFF)).found);
    // Both misses reach the backend; the second one returns an answer that holds no face.
    EXPECT_EQ(b.calls, 2);
  }
  FakeBackend b = backend();
  FaceResolver r(cache, "env", b);
  EXPECT_TRUE(r.loaded_from_file());
  EXPECT_EQ(r.resolve(key(400, 0xAC00)).path, font);
  EXPECT_FALSE(r.resolve(key(400, 0x10FFFF)).found);
  EXPECT_EQ(r.resolve(key(700)).weight, 700);
  // The third start still has the first start's key(700), so saving the new answers kept the old
  // ones, and the answer with no face was saved as well.
  EXPECT_EQ(b.calls, 0);
}

TEST_F(FaceResolverTest, ChangesThatMakeTheFileStaleAreNoticed) {
  struct Case {
    const char* name;
    std::function<void(FaceResolverTest&)> change;
    std::string environment = "env";
  };
  const Case cases[] = {
      {"face file rewritten with another size", [](FaceResolverTest& t) { write_bytes(t.font, "other font bytes"); }},
      {"face file touched", [](FaceResolverTest& t) {
         // Sets access and modification times to 1000 s while leaving the size unchanged, so only
         // the recorded time can expose the change.
         const timespec times[2] = {{1000, 0}, {1000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, t.font.c_str(), times, 0), 0);
       }},
      {"face file removed", [](FaceResolverTest& t) { fs::remove(t.font); }},
      {"a configuration file added", [](FaceResolverTest& t) {
         write_bytes(t.config_dir + "/99-new.conf", "<fontconfig/>");
         // The directory's time is set outright so that it differs from the recorded one even if
         // adding the file left it looking the same.
         const timespec times[2] = {{2000, 0}, {2000, 0}};
         ASSERT_EQ(::utimensat(AT_FDCWD, t.config_dir.c_str(), times, 0), 0);
       }},
      {"a user font directory created", [](FaceResolverTest& t) { fs::create_directory(t.absent); }},
      {"another environment", [](FaceResolverTest&) {}, "env LANG=ko_KR.UTF-8"},
      {"cache file damaged", [](FaceResolverTest& t) { write_bytes(t.cache, read_bytes(t.cache).substr(0, 30)); }},
      {"cache file is garbage", [](FaceResolverTest& t) { write_bytes(t.cache, std::string(100, '\xFF')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a clean state: no cache, the original face contents and no user
    // directory, since an earlier case may have changed any of them.
    fs::remove_all(tmp.path() + "/cache");
    write_bytes(font, "font bytes");
    fs::remove_all(absent);
    // The change is made only after a trusted file exists.
    first_start();
    c.change(*this);
    {
      FakeBackend b = backend();
      FaceResolver r(cache, c.environment, b);
      // The untrusted file is ignored, so the single resolve has to go to the backend.
      EXPECT_FALSE(r.loaded_from_file());
      r.resolve(key(400));
      EXPECT_EQ(b.calls, 1);
    }
    // The stale file was replaced by one that the next start trusts.
    FakeBackend b = backend();
    FaceResolver r(cache, c.environment, b);
    // The stale start wrote a new file matching the changed state, so this start trusts it.
    EXPECT_TRUE(r.loaded_from_file());
    r.resolve(key(400));
    EXPECT_EQ(b.calls, 0);
  }
}

TEST_F(FaceResolverTest, NoAnswerFromTheBackendIsNotRemembered) {
  {
    FakeBackend b = backend();
    b.unavailable = true;
    FaceResolver r(cache, "env", b);
    EXPECT_FALSE(r.resolve(key(400)).found);
    EXPECT_FALSE(r.resolve(key(400)).found);
    // A std::nullopt from the backend is not kept even in memory, so asking again calls the
    // backend again.
    EXPECT_EQ(b.calls, 2);
  }
  FakeBackend b = backend();
  FaceResolver r(cache, "env", b);
  EXPECT_TRUE(r.resolve(key(400)).found);
  // Nothing was written for that key, so the next start asks once and then gets an answer.
  EXPECT_EQ(b.calls, 1);
}

TEST_F(FaceResolverTest, AnUnwritablePlaceStillAnswers) {
  // A regular file where the cache directory should be.
  write_bytes(tmp.path() + "/blocked", "");
  // Two places where nothing can be written: a path under a regular file, and an empty path.
  for (const std::string& place : {tmp.path() + "/blocked/quarl-vuz/fonts", std::string()}) {
    SCOPED_TRACE(place);
    FakeBackend b = backend();
    FaceResolver r(place, "env", b);
    EXPECT_EQ(r.resolve(key(400)).path, font);
    EXPECT_EQ(r.resolve(key(400)).path, font);
    // Even with no file, answers are kept in memory, so the repeated key makes only one call.
    EXPECT_EQ(b.calls, 1);
  }
  EXPECT_TRUE(fs::is_regular_file(tmp.path() + "/blocked"));
  // The resolver must not replace or write into the file in its way.
  EXPECT_EQ(fs::file_size(tmp.path() + "/blocked"), 0u);
}

// XDG_CACHE_HOME is used only when it is absolute; otherwise HOME/.cache; with neither set, the
// result is an empty path.
TEST(FontCachePlace, FollowsTheUserCacheDirectory) {
  struct Case {
    const char* xdg;
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/x/cache", "/home/u", "/x/cache/quarl-vuz/fonts"},
      {nullptr, "/home/u", "/home/u/.cache/quarl-vuz/fonts"},
      {"relative", "/home/u", "/home/u/.cache/quarl-vuz/fonts"},
      {nullptr, nullptr, ""},
  };
  const char* old_xdg = std::getenv("XDG_CACHE_HOME");
  const char* old_home = std::getenv("HOME");
  // Copied into strings because a later setenv or unsetenv may invalidate what getenv returned.
  const std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
  for (const Case& c : cases) {
    c.xdg ? ::setenv("XDG_CACHE_HOME", c.xdg, 1) : ::unsetenv("XDG_CACHE_HOME");
    c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
    EXPECT_EQ(default_cache_path(), c.expected);
  }
  // Puts each variable back as it was, unsetting those that were unset, so later tests in this
  // process see the original environment.
  old_xdg ? ::setenv("XDG_CACHE_HOME", saved_xdg.c_str(), 1) : ::unsetenv("XDG_CACHE_HOME");
  old_home ? ::setenv("HOME", saved_home.c_str(), 1) : ::unsetenv("HOME");
}

}  // namespace
}  // namespace plat::gdi
