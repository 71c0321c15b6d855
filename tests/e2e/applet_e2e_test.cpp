// The built applet and event service on a private X server, driven with real
// input and checked by the pixels of its window and by what reached the
// registry.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "applet_machine.h"
#include "plat/display/png.h"
#include "plat/gdi/surface.h"
#include "plat/testing/xvfb.h"
#include "wingdi.h"

namespace e2e {
namespace {

// Pixels as the X server holds them (0x00RRGGBB).
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBody = 0xD7DDE0;
constexpr std::uint32_t kHeaderLine = 0x829C6E;
constexpr std::uint32_t kFooterLine = 0x747980;
constexpr std::uint32_t kFrame = 0x747980;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGrey = 0xACB1B3;

// Client coordinates of what the tests click.
constexpr POINT kEnableBox{34, 60};
constexpr POINT kHighRadio{68, 206};
constexpr POINT kBalloonBoxFull{48, 244};
constexpr POINT kBalloonBoxCompact{34, 84};
constexpr POINT kOk{175, 318};
constexpr POINT kCancel{294, 318};
constexpr POINT kApply{413, 318};

struct Region {
  int left, top, right, bottom;
};

int count(const plat::gdi::Surface& s, Region r, std::uint32_t pixel) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += s.at(x, y) == pixel;
  }
  return n;
}
int area(Region r) { return (r.right - r.left) * (r.bottom - r.top); }
bool all(const plat::gdi::Surface& s, Region r, std::uint32_t pixel) { return count(s, r, pixel) == area(r); }

class AppletTest : public ::testing::Test {
 protected:
  AppletMachine machine;
  plat::testing::Xvfb xvfb;
  std::string display = xvfb.display_name();

  // Starts the applet and waits for its painted window.
  unsigned long open(std::unique_ptr<Process>& applet, std::vector<std::pair<std::string, std::string>> env = {}) {
    applet = machine.start_applet(display, std::move(env));
    return wait_for_dialog(display);
  }
  void press(unsigned long window, POINT at) { click(display, window, at.x, at.y); }
  bool registry_holds(const std::string& name, unsigned value) {
    return eventually([&] { return machine.dword(kSettingsKey, name) == value; });
  }
};

TEST_F(AppletTest, FullLayoutBandsLinesFrameAndLabelColourFollowingEnable) {
  struct Case {
    unsigned enable;
    std::uint32_t label;
  };
  for (const Case c : {Case{1, kBlack}, Case{0, kGrey}, Case{2, kGrey}}) {
    SCOPED_TRACE(::testing::Message() << "Enable " << c.enable);
    machine.set_dword(kSettingsKey, "Enable", c.enable);
    std::unique_ptr<Process> applet;
    const unsigned long window = open(applet);
    ASSERT_NE(window, 0u) << "no painted window titled " << kTitle;
    const std::optional<plat::gdi::Surface> shot = screenshot(display, window);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 485);
    ASSERT_EQ(shot->height, 344);

    EXPECT_TRUE(all(*shot, {0, 0, 485, 4}, kWhite));           // header band above and below the text
    EXPECT_TRUE(all(*shot, {0, 37, 485, 41}, kWhite));
    EXPECT_TRUE(all(*shot, {0, 41, 485, 42}, kHeaderLine));
    EXPECT_TRUE(all(*shot, {0, 291, 485, 292}, kFooterLine));
    EXPECT_TRUE(all(*shot, {0, 292, 100, 344}, kWhite));       // footer band left of the buttons
    EXPECT_TRUE(all(*shot, {460, 42, 485, 291}, kBody));       // body band right of the frame
    EXPECT_TRUE(all(*shot, {29, 120, 30, 268}, kFrame));       // frame, left column
    EXPECT_TRUE(all(*shot, {456, 86, 457, 268}, kFrame));      // frame, right column
    EXPECT_TRUE(all(*shot, {100, 268, 400, 269}, kFrame));     // frame, bottom row
    EXPECT_TRUE(all(*shot, {30, 86, 40, 140}, kBody));         // inside the frame, left of the radios

    const Region label{49, 76, 200, 92};
    EXPECT_GT(count(*shot, label, c.label), 0);
    if (c.label == kGrey) {
      EXPECT_EQ(count(*shot, label, kBlack), 0);
    }
    key(display, window, "Escape");
    EXPECT_EQ(applet->wait_exit(20), 0);
  }
}

// The same pixels at two places of two screenshots.
bool same_pixels(const plat::gdi::Surface& a, POINT at_a, const plat::gdi::Surface& b, POINT at_b, SIZE size) {
  for (int y = 0; y < size.cy; ++y) {
    for (int x = 0; x < size.cx; ++x) {
      if (a.at(at_a.x + x, at_a.y + y) != b.at(at_b.x + x, at_b.y + y)) return false;
    }
  }
  return true;
}

TEST_F(AppletTest, CompactLayoutHasNoFrameNoPromptAndTheBalloonBoxMovesUp) {
  std::optional<plat::gdi::Surface> full;
  {
    std::unique_ptr<Process> applet;
    const unsigned long window = open(applet);
    ASSERT_NE(window, 0u);
    full = screenshot(display, window);
    ASSERT_TRUE(full);
    key(display, window, "Escape");
    ASSERT_EQ(applet->wait_exit(20), 0);
  }
  machine.enable_compact_layout();
  machine.set_dword(kSettingsKey, "Sense", 2);
  std::unique_ptr<Process> applet;
  const unsigned long window = open(applet);
  ASSERT_NE(window, 0u);
  const std::optional<plat::gdi::Surface> shot = screenshot(display, window);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(all(*shot, {29, 120, 30, 268}, kBody));   // no frame
  EXPECT_TRUE(all(*shot, {456, 86, 457, 268}, kBody));
  EXPECT_TRUE(all(*shot, {20, 110, 470, 290}, kBody));  // no prompt, no radios, nothing below the balloon box
  EXPECT_LT(count(*shot, {28, 78, 40, 90}, kBody), area({28, 78, 40, 90}));  // the balloon box at (28, 78)
  // The group label is still painted where it was, under the balloon box,
  // which covers it: the box looks as it does on the plain body band of the
  // full layout.
  EXPECT_TRUE(same_pixels(*shot, {28, 78}, *full, {42, 238}, {230, 16}));

  // The hidden Sense still goes back unchanged with an edit of the balloon box.
  press(window, kBalloonBoxCompact);
  press(window, kApply);
  EXPECT_TRUE(registry_holds("Balloon", 0));
  EXPECT_EQ(machine.dword(kSettingsKey, "Sense"), 2u);
}

TEST_F(AppletTest, HighThenApplyStoresSense1AndOkWithApplyDisabledSendsNothing) {
  std::unique_ptr<Process> applet;
  const unsigned long window = open(applet);
  ASSERT_NE(window, 0u);
  press(window, kHighRadio);
  press(window, kApply);
  EXPECT_TRUE(registry_holds("Sense", 1));

  // Apply is disabled now: neither Apply nor OK sends anything, so a value
  // changed behind the dialog survives both.
  machine.set_dword(kSettingsKey, "Sense", 2);
  press(window, kApply);
  press(window, kOk);
  EXPECT_EQ(applet->wait_exit(20), 0);
  EXPECT_EQ(machine.dword(kSettingsKey, "Sense"), 2u);
}

TEST_F(AppletTest, EnableZeroLeavesTheRadiosAndTheBalloonBoxDisabled) {
  machine.set_dword(kSettingsKey, "Enable", 0);
  std::unique_ptr<Process> applet;
  const unsigned long window = open(applet);
  ASSERT_NE(window, 0u);
  // Clicks on disabled controls change nothing, so Apply stays disabled too.
  press(window, kHighRadio);
  press(window, kBalloonBoxFull);
  press(window, kApply);
  press(window, kOk);
  EXPECT_EQ(applet->wait_exit(20), 0);
  EXPECT_EQ(machine.dword(kSettingsKey, "Sense"), 0u);
  EXPECT_EQ(machine.dword(kSettingsKey, "Balloon"), 1u);
  EXPECT_EQ(machine.dword(kSettingsKey, "Enable"), 0u);
}

TEST_F(AppletTest, CancelSendsNothing) {
  std::unique_ptr<Process> applet;
  const unsigned long window = open(applet);
  ASSERT_NE(window, 0u);
  press(window, kHighRadio);
  press(window, kCancel);
  EXPECT_EQ(applet->wait_exit(20), 0);
  EXPECT_EQ(machine.dword(kSettingsKey, "Sense"), 0u);
}

TEST_F(AppletTest, UnknownSenseGoesBackUnchangedWithTheBalloonEdit) {
  machine.set_dword(kSettingsKey, "Sense", 7);
  std::unique_ptr<Process> applet;
  const unsigned long window = open(applet);
  ASSERT_NE(window, 0u);
  press(window, kBalloonBoxFull);
  press(window, kApply);
  EXPECT_TRUE(registry_holds("Balloon", 0));
  EXPECT_EQ(machine.dword(kSettingsKey, "Sense"), 7u);
}

TEST_F(AppletTest, ClearingAndRecheckingEnableTurnsAStored5Into1) {
  machine.set_dword(kSettingsKey, "Enable", 5);
  std::unique_ptr<Process> applet;
  const unsigned long window = open(applet);
  ASSERT_NE(window, 0u);
  // Stored 5 shows checked but with a grey label; the colour follows each
  // click at once.
  const Region label{49, 76, 200, 92};
  // Black text has edge pixels of exactly the grey (a fifth of black over the
  // body colour), so only grey text is told by the absence of black.
  const auto label_is = [&](bool black) {
    return eventually([&] {
      const std::optional<plat::gdi::Surface> shot = screenshot(display, window);
      return shot && (black ? count(*shot, label, kBlack) > 0
                            : count(*shot, label, kGrey) > 0 && count(*shot, label, kBlack) == 0);
    });
  };
  EXPECT_TRUE(label_is(false));
  press(window, kEnableBox);
  EXPECT_TRUE(label_is(false));
  press(window, kEnableBox);
  EXPECT_TRUE(label_is(true));
  press(window, kApply);
  EXPECT_TRUE(registry_holds("Enable", 1));
}

TEST_F(AppletTest, SecondStartOnTheSameDisplayRaisesTheFirstWindow) {
  std::unique_ptr<Process> first;
  const unsigned long window = open(first);
  ASSERT_NE(window, 0u);
  // Give the keyboard to another client first, so that raising is visible.
  Process other({"/usr/bin/xmessage", "other"}, {{"DISPLAY", display}});
  ASSERT_TRUE(eventually([&] { return !find_windows(display, "xmessage").empty(); }));
  const std::string other_window = find_windows(display, "xmessage").front();
  plat::testing::run_xdotool(display, {"windowfocus", "--sync", other_window});

  std::unique_ptr<Process> second = machine.start_applet(display);
  EXPECT_EQ(second->wait_exit(20), 0);
  EXPECT_EQ(find_windows(display, kTitle).size(), 1u);
  EXPECT_TRUE(eventually([&] {
    const plat::testing::CommandResult focus = plat::testing::run_xdotool(display, {"getwindowfocus"});
    return std::stoul("0" + focus.output) == window;
  }));
}

TEST_F(AppletTest, SecondStartOnAnotherDisplayShowsTheMessageBox) {
  std::unique_ptr<Process> first;
  ASSERT_NE(open(first), 0u);
  plat::testing::Xvfb other;
  std::unique_ptr<Process> second = machine.start_applet(other.display_name());
  ASSERT_TRUE(eventually([&] { return !find_windows(other.display_name(), kTitle).empty(); }));
  const unsigned long box = std::stoul(find_windows(other.display_name(), kTitle).front());
  const std::optional<plat::gdi::Surface> shot = screenshot(other.display_name(), box);
  ASSERT_TRUE(shot);
  EXPECT_LT(shot->width, 485);  // the message box, not a second dialog
  key(other.display_name(), box, "Return");
  EXPECT_EQ(second->wait_exit(20), 0);
  EXPECT_EQ(find_windows(display, kTitle).size(), 1u);
}

TEST_F(AppletTest, MissingSettingsOrStoppedServiceEndAtOnceAndTheNextStartWorks) {
  struct Case {
    const char* what;
    void (*breakIt)(AppletMachine&);
    void (*repair)(AppletMachine&);
  };
  const Case cases[] = {
      {"missing settings key", [](AppletMachine& m) { m.delete_key(kSettingsKey); },
       [](AppletMachine& m) { m.set_dword(kSettingsKey, "Enable", 1); }},
      {"stopped service", [](AppletMachine& m) { m.stop_service(); }, [](AppletMachine& m) { m.start_service(); }},
      {"feature switched off", [](AppletMachine& m) { m.set_dword(kFeaturesKey, "KupStorageProtect", 0); },
       [](AppletMachine& m) { m.set_dword(kFeaturesKey, "KupStorageProtect", 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakIt(machine);
    std::unique_ptr<Process> applet = machine.start_applet(display);
    EXPECT_EQ(applet->wait_exit(20), 0);
    EXPECT_TRUE(find_windows(display, kTitle).empty());
    c.repair(machine);
    std::unique_ptr<Process> next;
    const unsigned long window = open(next);
    EXPECT_NE(window, 0u);
    key(display, window, "Escape");
    EXPECT_EQ(next->wait_exit(20), 0);
  }
}

TEST_F(AppletTest, F1OpensTheHelpFileBesideTheExecutableInItsFolder) {
  const std::filesystem::path stubs = machine.root() / "stubs";
  const std::filesystem::path record = machine.root() / "xdg-open.txt";
  std::filesystem::create_directories(stubs);
  {
    std::ofstream script(stubs / "xdg-open");
    script << "#!/bin/sh\n{ for a in \"$@\"; do echo \"$a\"; done; pwd; } > \"$RECORD.tmp\" && mv \"$RECORD.tmp\" \"$RECORD\"\n";
  }
  std::filesystem::permissions(stubs / "xdg-open", std::filesystem::perms::owner_all);
  const char* path = std::getenv("PATH");
  std::unique_ptr<Process> applet;
  const unsigned long window =
      open(applet, {{"PATH", stubs.string() + ":" + (path ? path : "/usr/bin:/bin")}, {"RECORD", record.string()}});
  ASSERT_NE(window, 0u);
  key(display, window, "F1");
  ASSERT_TRUE(eventually([&] { return std::filesystem::exists(record); }));

  const std::filesystem::path bin = std::filesystem::path(APPLET_EXE).parent_path();
  std::ifstream lines(record);
  std::string document, cwd;
  std::getline(lines, document);
  std::getline(lines, cwd);
  EXPECT_EQ(document, (bin / "VUZUreraravav.chm").string());
  EXPECT_EQ(std::filesystem::path(cwd), bin);
}

TEST_F(AppletTest, WithoutADisplayTheFirstFrameGoesToTheSnapshotFileAndTheDialogCloses) {
  std::unique_ptr<Process> applet;
  const unsigned long window = open(applet);
  ASSERT_NE(window, 0u);
  const std::optional<plat::gdi::Surface> on_x = screenshot(display, window);
  ASSERT_TRUE(on_x);
  key(display, window, "Escape");
  ASSERT_EQ(applet->wait_exit(20), 0);

  const std::filesystem::path png = machine.root() / "snapshot.png";
  Process headless({APPLET_EXE}, {{"DISPLAY", ""}, {"SNAPSHOT_PNG", png.string()}});
  EXPECT_EQ(headless.wait_exit(20), 0);  // closed as by the window manager, without a click
  const std::optional<plat::gdi::Surface> shot = plat::display::read_png(png);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 485);
  EXPECT_EQ(shot->height, 344);
  // The same frame as on the X server, children included.
  EXPECT_EQ(shot->pixels, on_x->pixels);
  EXPECT_EQ(machine.dword(kSettingsKey, "Sense"), 0u);
}

// The group label as the platform draws it in the given font, on body colour.
plat::gdi::Surface reference_label(const std::u16string& text, const char16_t* face, int height) {
  plat::gdi::Surface surface;
  surface.resize(300, 40, kBody);
  HDC dc = plat::gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, 300, 40});
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_LH_ANGLES, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
  SelectObject(dc, font);
  SetBkColor(dc, 0x00E0DDD7);
  SetTextColor(dc, 0);
  TextOutW(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  DeleteDC(dc);
  DeleteObject(font);
  plat::gdi::Surface cut;
  cut.resize(extent.cx, extent.cy);
  for (int y = 0; y < extent.cy; ++y) {
    for (int x = 0; x < extent.cx; ++x) cut.pixels[static_cast<std::size_t>(y) * extent.cx + x] = surface.at(x, y);
  }
  return cut;
}

TEST_F(AppletTest, LanguageOfTheEnvironmentChoosesCaptionsAndFontSize) {
  struct Case {
    const char* lang;
    std::u16string label;
    const char16_t* face;
    int height;
    POINT at;
  };
  const Case cases[] = {
      {"en_US.UTF-8", u"Select protection level", u"Tahoma", 16, {49, 76}},
      {"de_DE.UTF-8", u"Schutzstufe ausw\u00e4hlen", u"Tahoma", 16, {49, 76}},
      {"ja_JP.UTF-8", u"\u4fdd\u8b77\u30ec\u30d9\u30eb\u306e\u9078\u629e", u"MS UI Gothic", 12, {49, 80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    std::unique_ptr<Process> applet;
    const unsigned long window = open(applet, {{"LANG", c.lang}, {"LC_ALL", c.lang}});
    ASSERT_NE(window, 0u);
    const std::optional<plat::gdi::Surface> shot = screenshot(display, window);
    ASSERT_TRUE(shot);
    const plat::gdi::Surface expected = reference_label(c.label, c.face, c.height);
    ASSERT_GT(expected.width, 0);
    EXPECT_EQ(expected.height, c.height);
    int differing = 0;
    for (int y = 0; y < expected.height; ++y) {
      for (int x = 0; x < expected.width; ++x) differing += shot->at(c.at.x + x, c.at.y + y) != expected.at(x, y);
    }
    EXPECT_EQ(differing, 0) << "label pixels that differ from the reference drawing";
    key(display, window, "Escape");
    EXPECT_EQ(applet->wait_exit(20), 0);
  }
}

// Every translation stays inside its place in the dialog, in the font the
// language uses: the header inside the window and nothing past the frame.
TEST_F(AppletTest, EveryLanguageKeepsItsTextsInsideTheWindowAndTheFrame) {
  const char* const langs[] = {"en_US.UTF-8", "zh_TW.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8",
                               "it_IT.UTF-8", "ja_JP.UTF-8", "ko_KR.UTF-8", "nl_NL.UTF-8",
                               "ru_RU.UTF-8", "zh_CN.UTF-8", "es_ES.UTF-8"};
  for (const char* lang : langs) {
    SCOPED_TRACE(lang);
    const std::filesystem::path png = machine.root() / "language.png";
    std::filesystem::remove(png);
    Process headless({APPLET_EXE}, {{"DISPLAY", ""}, {"SNAPSHOT_PNG", png.string()}, {"LANG", lang}, {"LC_ALL", lang}});
    ASSERT_EQ(headless.wait_exit(20), 0);
    const std::optional<plat::gdi::Surface> shot = plat::display::read_png(png);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(all(*shot, {479, 0, 485, 41}, kWhite)) << "the header runs to the window's edge";
    EXPECT_TRUE(all(*shot, {457, 86, 485, 268}, kBody)) << "a text crosses the frame";
  }
}

}  // namespace
}  // namespace e2e
