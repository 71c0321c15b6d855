// The 64-byte record that carries the three protection settings to the event
// service: zero except Enable, Balloon and Sense, 32-bit little-endian at
// offsets 32, 36 and 40, copied as they are.
#pragma once

#include <array>
#include <cstddef>

#include "windef.h"

constexpr std::size_t kSettingsPayloadSize = 64;
constexpr std::size_t kPayloadEnableOffset = 32;
constexpr std::size_t kPayloadBalloonOffset = 36;
constexpr std::size_t kPayloadSenseOffset = 40;

using SettingsPayload = std::array<BYTE, kSettingsPayloadSize>;

constexpr void StorePayloadValue(SettingsPayload& payload, std::size_t offset, LONG value) {
  const auto bits = static_cast<DWORD>(value);
  for (std::size_t i = 0; i < 4; ++i) payload[offset + i] = static_cast<BYTE>((bits >> (8 * i)) & 0xFF);
}

constexpr SettingsPayload PackSettingsPayload(LONG enable, LONG balloon, LONG sense) {
  SettingsPayload payload{};
  StorePayloadValue(payload, kPayloadEnableOffset, enable);
  StorePayloadValue(payload, kPayloadBalloonOffset, balloon);
  StorePayloadValue(payload, kPayloadSenseOffset, sense);
  return payload;
}
