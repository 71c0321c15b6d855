/*
 * Decodes settings payloads, reads the feature's availability flag and writes its three settings,
 * all through the registry under the service's key. Availability is read anew on each call, and
 * the write goes as one batch of three REG_DWORD values.
 */
#include "feature_store.h"

#include "plat/registry/batch.h"
#include "winreg.h"

namespace event_service {
namespace {

std::int32_t load_le32(std::span<const BYTE> bytes, std::size_t offset) {
  // Little-endian and signed: bytes FF FF FF FF give -1, and 01 00 00 00 give 1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[offset]) |
                                   (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
                                   (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
                                   (static_cast<std::uint32_t>(bytes[offset + 3]) << 24));
}

}  // namespace

std::optional<StorageSettings> decode_payload(std::span<const BYTE> payload) {
  if (payload.size() != kPayloadSize) return std::nullopt;
  // Bytes 32 to 43 hold enable, balloon and sense; the other 52 bytes of the payload are not read.
  return StorageSettings{load_le32(payload, 32), load_le32(payload, 36), load_le32(payload, 40)};
}

bool storage_protect_available() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFeaturesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LONG rc = RegQueryValueExW(key, kStorageProtectName, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  // Only a nonzero four-byte REG_DWORD counts; a missing key or value, another type, or zero all
  // mean unavailable.
  return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(value) && value != 0;
}

LONG write_storage_settings(const StorageSettings& s) {
  using plat::registry::Operation;
  // Negative values are stored as their two's-complement DWORD, so -1 becomes 0xFFFFFFFF.
  const Operation operations[] = {
      Operation::set_dword(kSettingsKey, u"Enable", static_cast<DWORD>(s.enable)),
      Operation::set_dword(kSettingsKey, u"Balloon", static_cast<DWORD>(s.balloon)),
      Operation::set_dword(kSettingsKey, u"Sense", static_cast<DWORD>(s.sense)),
  };
  return plat::registry::write_batch(operations);
}

}  // namespace event_service
