// A machine of its own for one test: a fresh machine root directory, pointed to
// by MACHINE_ROOT while the object lives, removed with everything in it after.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plat::testing {

class TempMachineRoot {
 public:
  TempMachineRoot();
  ~TempMachineRoot();
  TempMachineRoot(const TempMachineRoot&) = delete;
  TempMachineRoot& operator=(const TempMachineRoot&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::optional<std::string> previous_;
};

}  // namespace plat::testing
