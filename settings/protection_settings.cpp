/*
 * Keeps the three protection values in memory and moves them to and from one machine-wide registry
 * key. Each Load, ReadFromRegistry or Save opens that key afresh and closes it before returning
 * success. Load only forwards to ReadFromRegistry. ResetToDefaults changes memory alone, so a
 * caller must Save afterwards for a reset to reach the registry.
 */
#include "protection_settings.h"

#include <string>

#include "local_machine_key.h"

namespace {

constexpr REGSAM kReadAccess = KEY_READ;
constexpr REGSAM kWriteAccess = KEY_WRITE;

// Joins the service key and the settings subkey with one backslash, giving the path below
// HKEY_LOCAL_MACHINE that every read and write uses.
std::u16string SettingsKeyPath() {
  return std::u16string(kEventServiceKey) + u"\\" + kStorageProtectSubKey;
}

}  // namespace

ProtectionSettings::ProtectionSettings()
    : Enable(1), Balloon(1), Sense(SenseMid), DefaultEnable(1), DefaultBalloon(1), DefaultSense(SenseMid) {}

ProtectionSettings::~ProtectionSettings() = default;

bool ProtectionSettings::ResetToDefaults() {
  // Compared before assigning, because once the defaults are copied there is nothing left to
  // compare.
  const bool changed = Enable != DefaultEnable || Balloon != DefaultBalloon || Sense != DefaultSense;
  Enable = DefaultEnable;
  Balloon = DefaultBalloon;
  Sense = DefaultSense;
  return changed;
}

bool ProtectionSettings::Load() { return ReadFromRegistry(); }

bool ProtectionSettings::ReadFromRegistry() {
  const std::u16string path = SettingsKeyPath();
  LocalMachineKey key;
  if (key.Open(path.c_str(), kReadAccess) != ERROR_SUCCESS) return false;
  // Each value is optional and its type is not checked: a 4-byte value of any
  // type is taken as it is; anything else leaves the field alone.
  key.ReadDword(u"Enable", Enable);
  key.ReadDword(u"Balloon", Balloon);
  key.ReadDword(u"Sense", Sense);
  key.Close();
  return true;
}

bool ProtectionSettings::Save() {
  const std::u16string path = SettingsKeyPath();
  LocalMachineKey key;
  if (key.Open(path.c_str(), kWriteAccess) != ERROR_SUCCESS) return false;
  key.WriteDword(u"Enable", Enable);
  key.WriteDword(u"Balloon", Balloon);
  key.WriteDword(u"Sense", Sense);
  key.Close();
  return true;
}
