/*
 * Tests the query decoder directly, then the built library only through its exported entry points,
 * loaded by path at run time. Each fixture test owns a plat::testing::TempMachineRoot for its
 * whole run, and the values configure writes under the functions key are what ask reads back
 * through KuIsSupportedFunction. SetUp resolves all four exports before any test body runs.
 */
#include <gtest/gtest.h>
#include <libloaderapi.h>
#include <winreg.h>

#include <array>
#include <optional>
#include <string>

#include "driver_utils/function_set.h"
#include "plat/testing/temp_machine_root.h"
#include "plat/utf16.h"

namespace {

using Query = std::array<unsigned char, driver_utils::kQueryBytes>;

// Builds a presence query with kind 1 in bytes 0-1 and the number low byte first in bytes 4-5, so
// 327 gives 0x47, 0x01.
constexpr Query presence(WORD function) {
  return {1, 0, 0, 0, static_cast<unsigned char>(function & 0xFF), static_cast<unsigned char>(function >> 8), 0, 0, 0};
}

TEST(PresenceQuery, ReadsKindAndNumber) {
  struct Case {
    Query bytes;
    std::optional<WORD> function;
  };
  // The cases cover ignored reserved bytes, the largest number 0xFFFF, another kind, and a set
  // high kind byte that makes the kind word 0x0101 rather than 1.
  const Case cases[] = {
      {presence(327), 327},
      {{1, 0, 0, 0, 0x47, 0x01, 0xFF, 0xFF, 0xFF}, 327},  // reserved bytes are not looked at
      {{1, 0, 9, 9, 0xFF, 0xFF, 0, 0, 0}, 0xFFFF},
      {{2, 0, 0, 0, 0x47, 0x01, 0, 0, 0}, std::nullopt},
      {{1, 1, 0, 0, 0x47, 0x01, 0, 0, 0}, std::nullopt},  // kind 0x0101
  };
  for (const auto& c : cases) EXPECT_EQ(driver_utils::presence_query_function(c.bytes), c.function);
}

// The built library, loaded as the applet loads it, on a machine of its own.
class KrvUtilsLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // KRV_UTILS_LIBRARY holds the library's path as narrow text, converted to UTF-16 for
    // LoadLibraryW.
    module_ = LoadLibraryW(plat::to_utf16(KRV_UTILS_LIBRARY).c_str());
    ASSERT_NE(module_, nullptr);
    is_supported_ = resolve<INT (*)(const unsigned char*)>("KuIsSupportedFunction");
    call_driver_ = resolve<INT (*)(INT, INT)>("KuCallDriver");
    add_ref_ = resolve<INT (*)()>("AddRef");
    remove_ref_ = resolve<INT (*)()>("RemoveRef");
    // A missing export leaves its pointer null, and a fatal assertion in SetUp skips the test
    // body, so no body calls through a null pointer.
    ASSERT_TRUE(is_supported_ && call_driver_ && add_ref_ && remove_ref_);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  template <typename Fn>
  Fn resolve(const char* name) {
    // Goes through void(*)() so the exported address is only ever cast between function pointer
    // types.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }

  // Creates the functions key if needed and writes one value; an ASSERT inside this void helper
  // returns from the helper only, so the calling test goes on after a failed write.
  static void configure(const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, driver_utils::kFunctionsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // Asks through the loaded library's export rather than the linked-in decoder, so the library's
  // own registry read is what gets tested.
  INT ask(WORD function) const {
    Query query = presence(function);
    return is_supported_(query.data());
  }

  plat::testing::TempMachineRoot root_;
  HMODULE module_ = nullptr;
  INT (*is_supported_)(const unsigned char*) = nullptr;
  INT (*call_driver_)(INT, INT) = nullptr;
  INT (*add_ref_)() = nullptr;
  INT (*remove_ref_)() = nullptr;
};

TEST_F(KrvUtilsLibrary, Function327IsPresentOnlyWhenConfigured) {
  EXPECT_EQ(ask(327), 0) << "nothing configured";

  DWORD one = 1, zero = 0;
  configure(u"327", REG_DWORD, &zero, sizeof zero);
  EXPECT_EQ(ask(327), 0) << "configured off";

  // Four bytes hold u"1" and its terminator; the REG_SZ type alone must make the answer 0.
  configure(u"327", REG_SZ, u"1", 4);
  EXPECT_EQ(ask(327), 0) << "a string is not a setting";

  configure(u"327", REG_DWORD, &one, sizeof one);
  // Only a nonzero four-byte REG_DWORD counts; 328 has no value, and a kind of 2 or a null pointer
  // is refused before any registry read.
  EXPECT_NE(ask(327), 0);
  EXPECT_EQ(ask(328), 0);
  Query other_kind = presence(327);
  other_kind[0] = 2;
  EXPECT_EQ(is_supported_(other_kind.data()), 0);
  EXPECT_EQ(is_supported_(nullptr), 0);
}

TEST_F(KrvUtilsLibrary, CountsReferencesAndRefusesDriverCalls) {
  EXPECT_EQ(call_driver_(1, 2), ERROR_NOT_SUPPORTED);
  // Expectations are relative to base, the count after this first AddRef, since the count is not
  // assumed to start at zero.
  int base = add_ref_();
  EXPECT_EQ(add_ref_(), base + 1);
  EXPECT_EQ(remove_ref_(), base);
  EXPECT_EQ(remove_ref_(), base - 1);
  // Drains the count until RemoveRef reports 0, so the next call checks that the count stays at
  // zero.
  while (remove_ref_() > 0) {
  }
  EXPECT_EQ(remove_ref_(), 0) << "the count does not go below zero";
}

TEST(KrvUtilsExports, OnlyTheFourEntryPointsAreVisible) {
  HMODULE module = LoadLibraryW(plat::to_utf16(KRV_UTILS_LIBRARY).c_str());
  ASSERT_NE(module, nullptr);
  // Looks each export up by its undecorated C name.
  for (const char* name : {"KuIsSupportedFunction", "KuCallDriver", "AddRef", "RemoveRef"}) {
    EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  }
  // The registry inside the library stays its own.
  EXPECT_EQ(GetProcAddress(module, "RegOpenKeyExW"), nullptr);
  // This test loads the library itself, outside the fixture, so it frees it here.
  FreeLibrary(module);
}

}  // namespace
