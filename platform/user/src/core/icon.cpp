// Icons: a handle table of images.
#include "plat/user/icon.h"

#include <map>

#include "errhandlingapi.h"
#include "winuser.h"

namespace plat::user {
namespace {

// Maps handle numbers to images. next only grows, so a destroyed icon's handle is never handed out
// again.
struct IconTable {
  std::map<std::uintptr_t, display::IconImage> icons;
  std::uintptr_t next = 0x20010;
};

IconTable& table() {
  static IconTable t;
  return t;
}

}  // namespace

// The pixel count must equal width times height, so a 16×16 image needs 256 pixels. The table
// stores its own copy of the image.
HICON create_icon(const display::IconImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& t = table();
  const auto id = t.next;
  t.next += 4;
  t.icons.emplace(id, image);
  return reinterpret_cast<HICON>(id);
}

// Returns a copy of the stored image, or nullopt for an unknown or destroyed handle.
std::optional<display::IconImage> icon_image(HICON icon) {
  auto& t = table();
  auto it = t.icons.find(reinterpret_cast<std::uintptr_t>(icon));
  if (it == t.icons.end()) return std::nullopt;
  return it->second;
}

}  // namespace plat::user

BOOL DestroyIcon(HICON icon) {
  auto& icons = plat::user::table().icons;
  // An unknown handle, or one already destroyed, erases nothing and fails.
  if (icons.erase(reinterpret_cast<std::uintptr_t>(icon)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
