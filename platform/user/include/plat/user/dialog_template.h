// Dialog templates in their two binary layouts (DLGTEMPLATE and the extended
// DLGTEMPLATEEX), parsed with bounds checks: a template that runs past its
// bytes, or is otherwise malformed, gives nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "windef.h"

namespace plat::user {

// A name that is either a string or an ordinal (0 = absent when name is empty).
struct NameOrOrdinal {
  std::u16string name;
  WORD ordinal = 0;
  bool is_ordinal() const { return ordinal != 0; }
  bool empty() const { return name.empty() && ordinal == 0; }
};

struct DialogItem {
  DWORD help_id = 0;
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  DWORD id = 0;
  NameOrOrdinal class_name;  // ordinals 0x80..0x85: Button, Edit, Static, ListBox, ScrollBar, ComboBox
  NameOrOrdinal title;
  std::vector<std::byte> creation_data;
};

struct DialogFont {
  WORD point_size = 0;
  WORD weight = 0;
  BYTE italic = 0;
  BYTE charset = 0;
  std::u16string face;
};

struct DialogTemplate {
  bool extended = false;
  DWORD help_id = 0;
  DWORD style = 0;
  DWORD ex_style = 0;
  short x = 0;
  short y = 0;
  short cx = 0;
  short cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal class_name;
  std::u16string title;
  std::optional<DialogFont> font;  // DS_SETFONT
  std::vector<DialogItem> items;
};

std::optional<DialogTemplate> parse_dialog_template(std::span<const std::byte> bytes);

// The predefined class of an ordinal (0x80 "Button" ...); empty when unknown.
std::u16string predefined_class_name(WORD ordinal);

}  // namespace plat::user
