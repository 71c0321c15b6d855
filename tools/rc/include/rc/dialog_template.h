// Dialog templates in their documented binary layouts: DLGTEMPLATEEX with
// DLGITEMTEMPLATEEX items (the extended form, what DIALOGEX produces), or
// DLGTEMPLATE with DLGITEMTEMPLATE items (DIALOG). Items start on 4-byte
// boundaries relative to the start of the template; the font block is present
// exactly when the style has DS_SETFONT (0x40).
#pragma once

#include "rc/resource.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rc {

inline constexpr std::uint32_t kDsSetFont = 0x40;

// Ordinals of the predefined control classes.
inline constexpr std::uint16_t kClassButton = 0x0080;
inline constexpr std::uint16_t kClassEdit = 0x0081;
inline constexpr std::uint16_t kClassStatic = 0x0082;
inline constexpr std::uint16_t kClassListBox = 0x0083;
inline constexpr std::uint16_t kClassScrollBar = 0x0084;
inline constexpr std::uint16_t kClassComboBox = 0x0085;

struct DialogItem {
  std::uint32_t help_id = 0;  // extended form only
  std::uint32_t ex_style = 0;
  std::uint32_t style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t id = 0;  // a WORD in the classic form
  ResourceId window_class;
  ResourceId text;
  std::vector<std::uint8_t> creation_data;

  friend bool operator==(const DialogItem&, const DialogItem&) = default;
};

struct DialogTemplate {
  bool extended = true;
  std::uint32_t help_id = 0;  // extended form only
  std::uint32_t ex_style = 0;
  std::uint32_t style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  ResourceId menu;
  ResourceId window_class;
  std::u16string title;
  // Used when style has DS_SETFONT; weight, italic and charset only in the extended form.
  std::uint16_t point_size = 0;
  std::uint16_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t charset = 0;
  std::u16string face;
  std::vector<DialogItem> items;

  friend bool operator==(const DialogTemplate&, const DialogTemplate&) = default;
};

std::vector<std::uint8_t> encode_dialog(const DialogTemplate& dialog);

// Reads either form back. Throws std::out_of_range on truncated data.
DialogTemplate decode_dialog(std::span<const std::uint8_t> bytes);

}  // namespace rc
