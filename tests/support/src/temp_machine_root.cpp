/*
 * Gives one test its own machine root: the constructor remembers any earlier value of the
 * machine-root variable, creates a unique directory under the temporary directory with mkdtemp and
 * points the variable at it; the destructor restores or unsets the variable and deletes the whole
 * tree.
 */
#include "plat/testing/temp_machine_root.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "plat/machine_root.h"

namespace plat::testing {

TempMachineRoot::TempMachineRoot() {
  if (const char* old = std::getenv(kMachineRootVariable)) previous_ = old;
  std::string pattern = (std::filesystem::temp_directory_path() / "quarl-machine-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  ::setenv(kMachineRootVariable, path_.c_str(), 1);
}

TempMachineRoot::~TempMachineRoot() {
  if (previous_) {
    ::setenv(kMachineRootVariable, previous_->c_str(), 1);
  } else {
    ::unsetenv(kMachineRootVariable);
  }
  std::error_code ignored;
  // Owner rights are added on the root directory first so removal can list it if a test locked it,
  // and errors are swallowed so the destructor never throws.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace plat::testing
