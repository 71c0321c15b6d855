/*
 * Tests ShellExecuteW and its launch rules. The rule test runs tables of inputs through
 * names_a_scheme and is_open_verb. The fixture builds a private temporary directory with a
 * document under a directory whose name holds a space, a FIFO gate and a shell-script xdg-open put
 * first on PATH; the script blocks on the gate, then writes its argument count, arguments and
 * working directory to a record file. The launch test checks what the script received and that no
 * child is left; the failure test checks each small error code.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "plat/shell/launch_rules.h"
#include "plat/utf16.h"
#include "shellapi.h"

namespace {

namespace fs = std::filesystem;

TEST(LaunchRules, Schemes) {
  struct Case {
    const char* document;
    bool scheme;
  };
  // '+' may follow the first letter; "/tmp/a:b" and "1http" fail on a first character that is no
  // letter, ":x" and "C:\" on a colon before position 2.
  const Case cases[] = {{"https://example.com/x", true}, {"mailto:a@b.c", true}, {"file:///tmp/x", true},
                        {"svn+ssh://host", true},        {"/tmp/a:b", false},    {"C:\\help.chm", false},
                        {"help.chm", false},             {"1http://x", false},   {":x", false}};
  for (const auto& c : cases) EXPECT_EQ(plat::shell::names_a_scheme(c.document), c.scheme) << c.document;
  EXPECT_TRUE(plat::shell::is_open_verb(nullptr));
  EXPECT_TRUE(plat::shell::is_open_verb(u""));
  EXPECT_TRUE(plat::shell::is_open_verb(u"OPEN"));
  EXPECT_FALSE(plat::shell::is_open_verb(u"print"));
}

// A stand-in xdg-open first on PATH. It waits at a gate (a FIFO) that the test
// opens only after ShellExecuteW has returned, so a ShellExecuteW that waited
// for its viewer would never return; then it records its arguments and
// working directory.
class ShellExecute : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and tests apart.
    dir_ = fs::temp_directory_path() / ("quarl-shell-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "docs dir");
    std::ofstream(dir_ / "docs dir" / "VUZUreraravav.chm") << "help";
    // The stub's cat blocks opening this FIFO for reading until the test opens it for writing.
    ASSERT_EQ(mkfifo((dir_ / "gate").c_str(), 0600), 0);
    std::ofstream stub(dir_ / "bin" / "xdg-open");
    // Writing to a .tmp file and renaming it makes the record appear only once complete, so the
    // polling reader never sees half of it.
    stub << "#!/bin/sh\n"
            "cat \"$QUARL_XDG_GATE\" > /dev/null\n"
            "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; pwd; } > \"$QUARL_XDG_RECORD.tmp\"\n"
            "mv \"$QUARL_XDG_RECORD.tmp\" \"$QUARL_XDG_RECORD\"\n";
    stub.close();
    // find_on_path accepts only files with execute permission.
    fs::permissions(dir_ / "bin" / "xdg-open", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    setenv("PATH", ((dir_ / "bin").string() + ":" + saved_path_).c_str(), 1);
    setenv("QUARL_XDG_GATE", (dir_ / "gate").c_str(), 1);
    setenv("QUARL_XDG_RECORD", (dir_ / "record").c_str(), 1);
  }

  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // Opens the gate and returns what the stub recorded: argc, the arguments,
  // then its working directory.
  std::vector<std::string> release_and_read() {
    // Opening a FIFO for writing blocks until the stub has it open for reading, so this also waits
    // for the stub to start.
    int gate = open((dir_ / "gate").c_str(), O_WRONLY);
    EXPECT_GE(gate, 0);
    close(gate);
    // The stub needs a moment to write; this bounds the wait, it measures nothing.
    for (int i = 0; i < 3000 && !fs::exists(dir_ / "record"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "record");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  static INT_PTR code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

  fs::path dir_;
  std::string saved_path_;
};

TEST_F(ShellExecute, HandsTheDocumentToXdgOpenInTheWorkingDirectory) {
  struct Case {
    std::string file;
    std::string directory;
    std::string expected_argument;
    std::string expected_cwd;
  };
  const std::string docs = (dir_ / "docs dir").string();
  // The first case passes the directory with a trailing slash but expects pwd's form without it;
  // the third passes none, so the stub keeps the test's own directory.
  const Case cases[] = {
      {docs + "/VUZUreraravav.chm", docs + "/", docs + "/VUZUreraravav.chm", docs},
      {"VUZUreraravav.chm", docs, "VUZUreraravav.chm", docs},
      {"https://example.com/help", "", "https://example.com/help", fs::current_path().string()},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "record");
    std::u16string file = plat::to_utf16(c.file);
    std::u16string directory = plat::to_utf16(c.directory);
    HINSTANCE result =
        ShellExecuteW(nullptr, nullptr, file.c_str(), nullptr, c.directory.empty() ? nullptr : directory.c_str(), 1);
    EXPECT_GT(code(result), 32) << c.file;

    // The launcher's own child is already reaped and the viewer is not ours.
    int status = 0;
    errno = 0;
    // Returning -1 with ECHILD means this process has no children at all, reaped or not.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << c.file;
    EXPECT_EQ(errno, ECHILD) << c.file;

    // An argument count of 1 shows the document arrives as a single argument despite the space in
    // its path.
    EXPECT_EQ(release_and_read(), (std::vector<std::string>{"1", c.expected_argument, c.expected_cwd})) << c.file;
  }
}

TEST_F(ShellExecute, FailuresAreSmallValues) {
  const std::string docs = (dir_ / "docs dir").string();
  struct Case {
    const char* what;
    const char16_t* verb;
    std::string file;
    std::string directory;
    INT_PTR expected;
  };
  // In the second case the parent docs/nowhere is missing, giving SE_ERR_PNF rather than
  // SE_ERR_FNF.
  const Case cases[] = {
      {"missing document", nullptr, docs + "/missing.chm", docs, SE_ERR_FNF},
      {"missing document's directory", nullptr, docs + "/nowhere/help.chm", docs, SE_ERR_PNF},
      {"missing working directory", nullptr, docs + "/VUZUreraravav.chm", docs + "/nowhere", SE_ERR_PNF},
      {"empty file name", nullptr, "", docs, SE_ERR_FNF},
      {"unknown verb", u"print", docs + "/VUZUreraravav.chm", docs, SE_ERR_NOASSOC},
  };
  for (const auto& c : cases) {
    std::u16string file = plat::to_utf16(c.file);
    std::u16string directory = plat::to_utf16(c.directory);
    EXPECT_EQ(code(ShellExecuteW(nullptr, c.verb, file.c_str(), nullptr, directory.c_str(), 1)), c.expected)
        << c.what;
  }
  EXPECT_EQ(code(ShellExecuteW(nullptr, nullptr, nullptr, nullptr, nullptr, 1)), SE_ERR_FNF);

  fs::create_directories(dir_ / "empty");
  // PATH holding only an empty directory leaves find_on_path nothing; TearDown restores the saved
  // value.
  setenv("PATH", (dir_ / "empty").c_str(), 1);
  std::u16string file = plat::to_utf16(docs + "/VUZUreraravav.chm");
  EXPECT_EQ(code(ShellExecuteW(nullptr, nullptr, file.c_str(), nullptr, nullptr, 1)), SE_ERR_NOASSOC)
      << "no xdg-open on PATH";
}

}  // namespace
