/*
 * Tests ProtectionSettings against a registry key below HKEY_LOCAL_MACHINE. A missing key makes
 * Load fail and keep the current fields. Otherwise each value that reads as exactly four bytes
 * overwrites its field, even when its type is not REG_DWORD. Values of another size are ignored.
 * Save writes REG_DWORDs only into a key that already exists, and Load reads through the virtual
 * ReadFromRegistry.
 */
#include "protection_settings.h"

#include <gtest/gtest.h>
#include <winreg.h>

#include <cctype>
#include <string>
#include <vector>

#include "plat/testing/temp_machine_root.h"

namespace {

const std::u16string kPath = u"Software\\Korvane Corporation\\Quarl Event Service\\Settings\\KupStorageProtect";

struct Stored {
  const char16_t* name;
  DWORD type;
  std::vector<BYTE> data;
};

struct Fields {
  DWORD enable, balloon, sense;
  bool operator==(const Fields&) const = default;
};

Fields fields_of(const ProtectionSettings& s) { return {s.Enable, s.Balloon, s.Sense}; }

// Creates the key when it is missing, so store({}) leaves an empty key; any failed write aborts
// only this helper, not the calling test.
void store(const std::vector<Stored>& values) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  for (const Stored& v : values) {
    ASSERT_EQ(RegSetValueExW(key, v.name, 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size())),
              ERROR_SUCCESS);
  }
  RegCloseKey(key);
}

struct LoadCase {
  const char* what;
  bool key_exists;
  std::vector<Stored> values;
  bool loaded;
  Fields expected;
};

// Each case starts with no key in place, as the "missing key" case and
// FailedLoadKeepsCurrentValues rely on.
class LoadTest : public ::testing::TestWithParam<LoadCase> {
 protected:
  plat::testing::TempMachineRoot root_;
};

TEST_P(LoadTest, TakesOnlyWhatIsThereAsFourBytes) {
  const LoadCase& c = GetParam();
  if (c.key_exists) store(c.values);
  ProtectionSettings settings;
  EXPECT_EQ(settings.Load(), c.loaded);
  EXPECT_EQ(fields_of(settings), c.expected);
}

// The defaults are 1, 1, 0. A REG_BINARY of four bytes is still taken (Enable 0), five or two
// bytes are not. The lookup of "SENSE" finds the value because registry value names ignore case,
// and 7 is kept unchanged.
INSTANTIATE_TEST_SUITE_P(
    Registry, LoadTest,
    ::testing::Values(
        LoadCase{"missing key", false, {}, false, {1, 1, 0}},
        LoadCase{"empty key", true, {}, true, {1, 1, 0}},
        LoadCase{"only sense", true, {{u"Sense", REG_DWORD, {2, 0, 0, 0}}}, true, {1, 1, 2}},
        LoadCase{"all three",
                 true,
                 {{u"Enable", REG_DWORD, {0, 0, 0, 0}}, {u"Balloon", REG_DWORD, {0, 0, 0, 0}},
                  {u"Sense", REG_DWORD, {1, 0, 0, 0}}},
                 true,
                 {0, 0, 1}},
        LoadCase{"enable five", true, {{u"Enable", REG_DWORD, {5, 0, 0, 0}}}, true, {5, 1, 0}},
        LoadCase{"other type, four bytes", true, {{u"Enable", REG_BINARY, {0, 0, 0, 0}}}, true, {0, 1, 0}},
        LoadCase{"longer than four bytes", true, {{u"Balloon", REG_BINARY, {0, 0, 0, 0, 0}}}, true, {1, 1, 0}},
        LoadCase{"shorter than four bytes", true, {{u"Enable", REG_DWORD, {0, 0}}}, true, {1, 1, 0}},
        LoadCase{"unknown sense kept", true, {{u"SENSE", REG_DWORD, {7, 0, 0, 0}}}, true, {1, 1, 7}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "missing key" becomes
      // "missing_key".
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

class ProtectionSettingsTest : public ::testing::Test {
 protected:
  plat::testing::TempMachineRoot root_;
};

TEST_F(ProtectionSettingsTest, FailedLoadKeepsCurrentValues) {
  ProtectionSettings settings;
  settings.Enable = 0;
  settings.Sense = SenseLow;
  EXPECT_FALSE(settings.Load());
  // Balloon keeps its default of 1 while the two fields set by hand survive the failed load.
  EXPECT_EQ(fields_of(settings), (Fields{0, 1, SenseLow}));
}

TEST_F(ProtectionSettingsTest, ResetToDefaultsReportsAChange) {
  struct Case {
    Fields before;
    bool changed;
  };
  // Only the default state {1, 1, 0} reports no change; a difference in any one field reports a
  // change. Every case ends with the defaults.
  for (const Case& c : {Case{{1, 1, 0}, false}, Case{{0, 1, 0}, true}, Case{{1, 0, 0}, true}, Case{{1, 1, 2}, true}}) {
    ProtectionSettings settings;
    settings.Enable = c.before.enable;
    settings.Balloon = c.before.balloon;
    settings.Sense = c.before.sense;
    EXPECT_EQ(settings.ResetToDefaults(), c.changed);
    EXPECT_EQ(fields_of(settings), (Fields{1, 1, 0}));
  }
}

TEST_F(ProtectionSettingsTest, SaveWritesDwordsIntoAnExistingKeyOnly) {
  ProtectionSettings settings;
  settings.Enable = 0;
  settings.Balloon = 5;
  settings.Sense = SenseHigh;
  // With no key yet, Save fails and must not create the key, which the probe below confirms.
  EXPECT_FALSE(settings.Save());
  HKEY probe = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPath.c_str(), 0, KEY_READ, &probe), ERROR_FILE_NOT_FOUND);

  store({});
  EXPECT_TRUE(settings.Save());
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPath.c_str(), 0, KEY_READ, &probe), ERROR_SUCCESS);
  // SenseHigh is expected to be stored as 1.
  for (const auto& [name, expected] : {std::pair{u"Enable", 0u}, std::pair{u"Balloon", 5u}, std::pair{u"Sense", 1u}}) {
    DWORD value = 0, type = 0, size = sizeof value;
    EXPECT_EQ(RegQueryValueExW(probe, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(value, expected);
  }
  RegCloseKey(probe);
  ProtectionSettings loaded;
  EXPECT_TRUE(loaded.Load());
  EXPECT_EQ(fields_of(loaded), (Fields{0, 5, 1}));
}

TEST_F(ProtectionSettingsTest, LoadGoesThroughTheOverridableRead) {
  struct FromElsewhere : ProtectionSettings {
    bool ReadFromRegistry() override {
      Sense = SenseLow;
      return true;
    }
  };
  FromElsewhere settings;
  // Load takes its result from the override rather than from the registry.
  EXPECT_TRUE(settings.Load());  // no key exists, yet the override decides
  EXPECT_EQ(settings.Sense, static_cast<DWORD>(SenseLow));
}

}  // namespace
