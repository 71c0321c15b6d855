// A private X server for one test: Xvfb on a free display number, ready to
// accept connections when the constructor returns, killed by the destructor.
// Xvfb picks the number itself (-displayfd), so tests running in parallel
// never race for one. Screenshots: plat::display::capture_x11.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace plat::testing {

class Xvfb {
 public:
  // Throws std::runtime_error when Xvfb cannot be started.
  explicit Xvfb(int width = 1024, int height = 768);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  const std::string& display_name() const { return display_; }  // ":N"

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct CommandResult {
  int exit_code = -1;  // -1 when it could not run or did not exit normally
  std::string output;  // what it wrote on stdout
};

// Runs `xdotool args...` against `display` and waits for it.
CommandResult run_xdotool(const std::string& display, const std::vector<std::string>& args);

}  // namespace plat::testing
