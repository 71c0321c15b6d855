// Where the storage-protection feature keeps its state: its availability flag
// and its three settings values, all in the service's registry key.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "windef.h"

namespace event_service {

inline constexpr LONG kStorageProtectId = 252;
inline constexpr char16_t kStorageProtectName[] = u"KupStorageProtect";
inline constexpr char16_t kServiceKey[] = u"Software\\Korvane Corporation\\Quarl Event Service";
// The feature's settings: Enable, Balloon, Sense as REG_DWORD.
inline constexpr char16_t kSettingsKey[] = u"Software\\Korvane Corporation\\Quarl Event Service\\Settings\\KupStorageProtect";
// A feature is available when this key holds a nonzero REG_DWORD under the
// feature's name.
inline constexpr char16_t kFeaturesKey[] = u"Software\\Korvane Corporation\\Quarl Event Service\\Features";

inline constexpr std::size_t kPayloadSize = 64;

struct StorageSettings {
  std::int32_t enable = 0;
  std::int32_t balloon = 0;
  std::int32_t sense = 0;
};

// The three values of a settings payload (little-endian at 32, 36 and 40);
// nothing for any size but 64 bytes.
std::optional<StorageSettings> decode_payload(std::span<const BYTE> payload);

bool storage_protect_available();
// Writes the three values in one durable transaction; a registry error code.
LONG write_storage_settings(const StorageSettings& settings);

}  // namespace event_service
