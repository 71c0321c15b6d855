// FindWindowW and SetForegroundWindow across processes on a real X server:
// one process shows a dialog, another finds it by class and title and brings
// it to the front; a process on another display does not find it.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "plat/display/backend.h"
#include "plat/testing/child_process.h"
#include "plat/testing/xvfb.h"
#include "plat/user/display.h"
#include "winuser.h"

using namespace plat::user;

namespace {

constexpr const char16_t* kTitle = u"Quarl find test";

bool use_display(const std::string& name) {
  setenv("DISPLAY", name.c_str(), 1);
  return use_display_backend(plat::display::open_backend());
}

// Pumps messages until `stop` says so or `seconds` pass.
template <typename Stop>
void pump_until(Stop stop, int seconds) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  UINT_PTR tick = SetTimer(nullptr, 0, 20, nullptr);
  MSG m;
  while (!stop() && std::chrono::steady_clock::now() < give_up && GetMessageW(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  KillTimer(nullptr, tick);
}

bool readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

// The first process: a dialog, then another window that takes the focus. It
// reports ready, then waits to be told the other process is done and says
// whether its dialog became the active window in between.
int first_process(const std::string& display, int ready_fd, int done_fd) {
  if (!use_display(display)) return 20;
  HWND dlg = CreateWindowExW(0, WC_DIALOG, kTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 10, 10, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"OtherWindow";
  RegisterClassExW(&wc);
  HWND other = CreateWindowExW(0, u"OtherWindow", u"Other", WS_POPUP | WS_CAPTION | WS_VISIBLE, 400, 10, 200, 100,
                               nullptr, nullptr, nullptr, nullptr);
  if (!dlg || !other) return 21;
  // Let the display settle: both mapped, the focus on the second one.
  const auto settle_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  pump_until([&] { return std::chrono::steady_clock::now() > settle_until; }, 5);
  if (GetActiveWindow() != other) return 22;
  if (write(ready_fd, "R", 1) != 1) return 23;
  pump_until([&] { return readable(done_fd); }, 30);
  // Let the last events arrive before judging.
  const auto drain_until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  pump_until([&] { return std::chrono::steady_clock::now() > drain_until; }, 5);
  const HWND focus = GetFocus();
  return (GetActiveWindow() == dlg && (focus == dlg || IsChild(dlg, focus))) ? 0 : 24;
}

std::string trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

TEST(FindWindowX11, SecondProcessFindsTheDialogAndBringsItToTheFront) {
  plat::testing::Xvfb xvfb;
  plat::testing::Xvfb elsewhere;
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) _exit(first_process(xvfb.display_name(), ready[1], done[0]));
  close(ready[1]);
  close(done[0]);
  char c = 0;
  const bool got_ready = read(ready[0], &c, 1) == 1 && c == 'R';
  if (!got_ready) {
    int status = 0;
    waitpid(first, &status, 0);
    FAIL() << "first process ended early with " << WEXITSTATUS(status);
  }
  const std::string dialog_xid =
      trim(plat::testing::run_xdotool(xvfb.display_name(), {"search", "--name", "^Quarl find test$"}).output);
  ASSERT_FALSE(dialog_xid.empty());
  EXPECT_NE(trim(plat::testing::run_xdotool(xvfb.display_name(), {"getwindowfocus"}).output), dialog_xid);

  const auto second = plat::testing::run_in_child([&] {
    if (!use_display(xvfb.display_name())) return 1;
    HWND found = FindWindowW(u"#32770", kTitle);
    if (!found) return 2;
    WCHAR title[64];
    if (GetWindowTextW(found, title, 64) != static_cast<int>(std::u16string(kTitle).size()) ||
        std::u16string(title) != kTitle) {
      return 3;
    }
    if (!IsWindow(found)) return 4;
    if (FindWindowW(u"#32770", u"Another title") || FindWindowW(u"Button", kTitle)) return 5;
    if (!SetForegroundWindow(found)) return 6;
    return 0;
  });
  EXPECT_TRUE(second.exited);
  EXPECT_EQ(second.exit_code, 0);

  const auto other_display = plat::testing::run_in_child([&] {
    if (!use_display(elsewhere.display_name())) return 1;
    return FindWindowW(u"#32770", kTitle) ? 2 : 0;
  });
  EXPECT_EQ(other_display.exit_code, 0);

  EXPECT_EQ(trim(plat::testing::run_xdotool(xvfb.display_name(), {"getwindowfocus"}).output), dialog_xid);
  ASSERT_EQ(write(done[1], "D", 1), 1);
  int status = 0;
  waitpid(first, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the dialog did not become the active window of its process";
  close(ready[0]);
  close(done[1]);
}
