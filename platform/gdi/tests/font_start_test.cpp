// A start-up whose faces were resolved before draws without loading
// fontconfig at all. Each start is a fresh process: this test program run
// again with QUARL_GDI_FONT_START set, which draws and reports before any test.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "font_engine.h"

extern char** environ;

namespace plat::gdi {
namespace {

namespace fs = std::filesystem;

constexpr int kDrewWithoutFontconfig = 20;
constexpr int kDrewWithFontconfig = 21;
constexpr int kNoFont = 22;

bool fontconfig_mapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libfontconfig") != std::string::npos) return true;
  return false;
}

// The child's whole life: realise the dialog's two fonts, draw a few glyphs.
int draw_and_report() {
  for (LONG weight : {FW_NORMAL, FW_BOLD}) {
    LOGFONTW lf{};
    lf.lfHeight = -11;
    lf.lfWeight = weight;
    const std::u16string_view name = u"MS Shell Dlg";
    name.copy(lf.lfFaceName, name.size());
    const auto font = realize_font(lf);
    if (!font) return kNoFont;
    for (char32_t c : {U'Q', U'u', U'a', U'r', U'l'})
      if (font->glyph(c).coverage.empty()) return kNoFont;
  }
  return fontconfig_mapped() ? kDrewWithFontconfig : kDrewWithoutFontconfig;
}

const bool child_ran = [] {
  if (std::getenv("QUARL_GDI_FONT_START") != nullptr) std::_Exit(draw_and_report());
  return false;
}();

int start(const std::string& cache_home) {
  std::vector<std::string> env{"QUARL_GDI_FONT_START=1", "XDG_CACHE_HOME=" + cache_home};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string_view(*e).starts_with("XDG_CACHE_HOME=") == false) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  char* argv[] = {self.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(FontStart, ASecondStartDrawsWithoutFontconfig) {
  ASSERT_FALSE(child_ran);
  std::string templ = (fs::temp_directory_path() / "fontstart.XXXXXX").string();
  const std::string home = ::mkdtemp(templ.data());
  EXPECT_EQ(start(home), kDrewWithFontconfig);
  EXPECT_TRUE(fs::is_regular_file(home + "/quarl-vuz/fonts"));
  EXPECT_EQ(start(home), kDrewWithoutFontconfig);
  // Without a usable cache every start needs fontconfig again.
  fs::remove_all(home + "/quarl-vuz");
  std::ofstream(home + "/quarl-vuz") << "a file where the directory should be";
  EXPECT_EQ(start(home), kDrewWithFontconfig);
  EXPECT_EQ(start(home), kDrewWithFontconfig);
  fs::remove_all(home);
}

}  // namespace
}  // namespace plat::gdi
