/*
 * Checks two rules without a registry or a loaded library: the byte layout of a presence query,
 * and which registry values count as a usable library path.
 */
#include <gtest/gtest.h>

#include <winreg.h>

#include <array>
#include <cstring>
#include <vector>

#include "function_query.h"
#include "library_path_rule.h"

namespace {

TEST(FunctionQueryRecord, PresenceQueryBytes) {
  FunctionQuery query = MakeFunctionQuery(327);
  std::array<unsigned char, 9> bytes{};
  std::memcpy(bytes.data(), &query, sizeof query);
  // 327 is 0x0147, so the record holds kind 1 in its first two bytes and 47 01 at offsets 4 and 5,
  // with the rest zero.
  EXPECT_EQ(bytes, (std::array<unsigned char, 9>{0x01, 0x00, 0x00, 0x00, 0x47, 0x01, 0x00, 0x00, 0x00}));
}

// Each character is 'a' as one UTF-16 unit, so n characters plus the terminator take 2n + 2 bytes:
// 259 gives 520, at the limit, and 260 gives 522, over it.
std::vector<BYTE> path_bytes(std::size_t characters, bool terminated = true) {
  std::vector<BYTE> bytes;
  for (std::size_t i = 0; i < characters; ++i) {
    bytes.push_back('a');
    bytes.push_back(0);
  }
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

TEST(LibraryPathRule, AcceptsOnlyTerminatedStringsThatFit) {
  struct Case {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
    bool usable;
  };
  auto odd = path_bytes(4);
  odd.push_back(0);
  auto wide_nul_high_byte = path_bytes(4, false);
  wide_nul_high_byte.insert(wide_nul_high_byte.end(), {0, 'a'});  // U+6100, not NUL
  // The "terminator only" case is accepted: the rule checks type, size and the last unit, not
  // whether any path characters are present.
  const Case cases[] = {
      {"REG_SZ", REG_SZ, path_bytes(10), true},
      {"REG_EXPAND_SZ", REG_EXPAND_SZ, path_bytes(10), true},
      {"REG_DWORD", REG_DWORD, {0, 0, 0, 0}, false},
      {"REG_MULTI_SZ", REG_MULTI_SZ, path_bytes(10), false},
      {"259 characters and NUL", REG_SZ, path_bytes(259), true},
      {"260 characters and NUL", REG_SZ, path_bytes(260), false},
      {"odd byte count", REG_SZ, odd, false},
      {"no terminator", REG_SZ, path_bytes(10, false), false},
      {"last unit not NUL", REG_SZ, wide_nul_high_byte, false},
      {"empty", REG_SZ, {}, false},
      {"terminator only", REG_SZ, {0, 0}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUsableLibraryPath(c.type, c.data), c.usable) << c.what;
}

}  // namespace
