// Binds the driver-utility library the way the applet does and prints whether
// it bound and which libKrvUtils files the process has mapped. Run by the
// security tests with a chosen working directory and LD_LIBRARY_PATH, which the
// dynamic loader only reads at start.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "driver_utility_library.h"

int main() {
  const bool bound = DriverUtilityLibrary::GetInstance() != nullptr;
  std::printf("bound=%d\n", bound ? 1 : 0);
  std::ifstream maps("/proc/self/maps");
  std::set<std::string> mapped;
  std::string line;
  while (std::getline(maps, line)) {
    const auto slash = line.find('/');
    if (slash != std::string::npos && line.find("libKrvUtils") != std::string::npos) mapped.insert(line.substr(slash));
  }
  for (const auto& path : mapped) std::printf("mapped=%s\n", path.c_str());
  return 0;
}
