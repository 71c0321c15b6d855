/*
 * Fills an OSVERSIONINFOW from a kernel release string. Up to three leading decimal fields, joined
 * by dots, become major, minor and build, and any field not reached stays 0. For example,
 * "5.15.0-91" gives 5, 15, 0, and "6.1-rc3" gives 6, 1, 0.
 */
#include "plat/kernel/version_rules.h"

#include <algorithm>

namespace plat::kernel {

namespace {

// One decimal number at the front of `text`, consumed; 0 when there is none.
DWORD take_number(std::string_view& text) {
  std::uint64_t value = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Clamping after every digit keeps value at or below 0xFFFFFFFF, so value * 10 + 9 never
    // overflows 64 bits. A very long run of digits saturates at the DWORD maximum.
    value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(text[i] - '0'), 0xFFFFFFFFu);
  }
  text.remove_prefix(i);
  return static_cast<DWORD>(value);
}

}  // namespace

void fill_version_from_release(std::string_view release, OSVERSIONINFOW& info) {
  DWORD numbers[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (release.empty() || release.front() != '.') break;
      release.remove_prefix(1);
    }
    numbers[i] = take_number(release);
  }
  info.dwMajorVersion = numbers[0];
  info.dwMinorVersion = numbers[1];
  info.dwBuildNumber = numbers[2];
  info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::fill(std::begin(info.szCSDVersion), std::end(info.szCSDVersion), u'\0');
}

}  // namespace plat::kernel
