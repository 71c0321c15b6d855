// A window manager (openbox) on a test's X server, for the paths that only
// exist with one: reparenting frames, the client list, activation requests.
#pragma once

#include <sys/types.h>

#include <string>

namespace plat::testing {

class Openbox {
 public:
  static bool installed();

  // Returns once openbox manages the display; throws std::runtime_error when it
  // cannot be started.
  explicit Openbox(const std::string& display);
  ~Openbox();
  Openbox(const Openbox&) = delete;
  Openbox& operator=(const Openbox&) = delete;

 private:
  pid_t pid_ = -1;
  int output_ = -1;  // openbox's stdout
};

}  // namespace plat::testing
