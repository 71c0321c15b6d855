// A complete machine for one end-to-end test: a temporary machine root seeded
// like a real install (settings key, the feature switched on, the event
// service's class registration, the driver-utility library's path), the event
// service running as a child, and the applet started as further children on
// an X display of the test's choosing.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plat/gdi/surface.h"
#include "plat/testing/temp_machine_root.h"

namespace e2e {

inline const std::string kSettingsKey =
    R"(HKLM\Software\Korvane Corporation\Quarl Event Service\Settings\KupStorageProtect)";
inline const std::string kFeaturesKey = R"(HKLM\Software\Korvane Corporation\Quarl Event Service\Features)";
inline const std::string kSharedDllsKey = R"(HKLM\Software\Korvane Corporation\Shared Info\Shared Dlls)";
inline const std::string kFunctionsKey = R"(HKLM\Software\Korvane Corporation\Shared Info\KrvUtils\Functions)";
inline const std::string kTitle = "Quarl VUZ Ureraravav";

// A started program; killed (SIGKILL) and reaped by the destructor if still running.
class Process {
 public:
  Process(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
          const std::filesystem::path& output = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  // Waits for the end, at most `seconds`; the exit status, or nothing when
  // it is still running then or ended by a signal.
  std::optional<int> wait_exit(double seconds);
  void terminate();  // SIGTERM, then reaps

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// Runs a program to its end and returns its exit status (-1 on failure to run).
int run(const std::vector<std::string>& argv, std::string* output = nullptr);

class AppletMachine {
 public:
  AppletMachine();
  ~AppletMachine();

  const std::filesystem::path& root() const { return machine_.path(); }

  // reg add of one REG_DWORD value; reg delete of a key.
  void set_dword(const std::string& key, const std::string& name, unsigned value);
  void delete_key(const std::string& key);
  // The REG_DWORD value as the registry holds it now; nothing when absent.
  std::optional<unsigned> dword(const std::string& key, const std::string& name);
  // Makes platform function 327 present, which selects the compact layout.
  void enable_compact_layout() { set_dword(kFunctionsKey, "327", 1); }

  void start_service();
  void stop_service();

  // Starts the applet on `display` with the extra environment given.
  std::unique_ptr<Process> start_applet(const std::string& display,
                                        std::vector<std::pair<std::string, std::string>> env = {});

 private:
  plat::testing::TempMachineRoot machine_;
  std::unique_ptr<Process> service_;
};

// X helpers over xdotool and the platform's capture.
std::vector<std::string> find_windows(const std::string& display, const std::string& name);
// The applet's window once it is mapped and painted (its header line drawn);
// 0 when that does not happen within `seconds`.
unsigned long wait_for_dialog(const std::string& display, double seconds = 20);
std::optional<plat::gdi::Surface> screenshot(const std::string& display, unsigned long window);
// Left click at client coordinates of `window`.
void click(const std::string& display, unsigned long window, int x, int y);
void key(const std::string& display, unsigned long window, const std::string& keysym);

// Polls `condition` until it holds or `seconds` pass; its last result.
template <class F>
bool eventually(F condition, double seconds = 20);

}  // namespace e2e

#include "applet_machine_inl.h"
