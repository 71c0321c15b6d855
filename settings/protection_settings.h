// The three protection settings (Enable, Balloon, Sense) with their factory
// defaults, read from the event service's machine-wide settings key.
#pragma once

#include <windef.h>

// Sensitivity codes, the same in the registry, the dialog and the service
// payload. Other values may come from the registry and are kept as they are.
enum SenseLevel : DWORD {
  SenseMid = 0,  // the default
  SenseHigh = 1,
  SenseLow = 2,
};

class ProtectionSettings {
 public:
  ProtectionSettings();
  virtual ~ProtectionSettings();

  // Copies the defaults into the current values; true when one of them differed.
  virtual bool ResetToDefaults();
  virtual bool Load();
  // Writes the three values into the existing key; false when it cannot be
  // opened for writing (missing key, no access), and nothing is written then.
  virtual bool Save();
  // Reads whatever of the three values is present as 4 bytes; false only when
  // the key cannot be opened, the fields then keep what they held.
  virtual bool ReadFromRegistry();

  DWORD Enable;
  DWORD Balloon;
  DWORD Sense;
  DWORD DefaultEnable;
  DWORD DefaultBalloon;
  DWORD DefaultSense;
};

// Where the settings live below HKEY_LOCAL_MACHINE.
inline constexpr const WCHAR* kEventServiceKey = u"Software\\Korvane Corporation\\Quarl Event Service";
inline constexpr const WCHAR* kStorageProtectSubKey = u"Settings\\KupStorageProtect";
