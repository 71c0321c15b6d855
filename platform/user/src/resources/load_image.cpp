#include <map>
#include <mutex>
#include <tuple>

#include "errhandlingapi.h"
#include "plat/user/icon.h"
#include "resource_lookup.h"
#include "winerror.h"
#include "winuser.h"

namespace plat::user {
namespace {

constexpr int kFallbackIconSize = 32;

int system_icon_size(int metric) {
  const int v = GetSystemMetrics(metric);
  return v > 0 ? v : kFallbackIconSize;
}

// LR_SHARED icons: one handle per resource and size for the life of the
// process, as the platform promises for shared images.
struct SharedIcons {
  std::mutex lock;
  std::map<std::tuple<const ResourceEntry*, int, int>, HICON> icons;
};

SharedIcons& shared_icons() {
  static SharedIcons shared;
  return shared;
}

HICON load_icon(HINSTANCE instance, LPCWSTR name, int cx, int cy, UINT load) {
  const auto groups = find_resources(instance, RT_GROUP_ICON, name, 0);
  if (groups.empty()) return nullptr;
  const ResourceEntry& group = *groups.front();
  const auto entries = parse_icon_group({group.data, group.size});
  if (!entries) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  const int want_cx = cx != 0 ? cx : system_icon_size(SM_CXICON);
  const int want_cy = cy != 0 ? cy : system_icon_size(SM_CYICON);
  const IconDirEntry& chosen = (*entries)[choose_icon_entry(*entries, want_cx, want_cy)];
  const bool default_size = (load & LR_DEFAULTSIZE) != 0;
  const int out_cx = cx != 0 ? cx : (default_size ? want_cx : chosen.width);
  const int out_cy = cy != 0 ? cy : (default_size ? want_cy : chosen.height);

  const auto key = std::make_tuple(&group, out_cx, out_cy);
  const bool shared = (load & LR_SHARED) != 0;
  if (shared) {
    std::lock_guard guard(shared_icons().lock);
    if (const auto it = shared_icons().icons.find(key); it != shared_icons().icons.end()) return it->second;
  }

  // The images of a group are stored in the group's language.
  auto images = find_resources(instance, RT_ICON, MAKEINTRESOURCEW(chosen.id), group.language);
  if (images.empty()) images = find_resources(instance, RT_ICON, MAKEINTRESOURCEW(chosen.id), 0);
  if (images.empty()) return nullptr;
  const auto image = decode_icon_image({images.front()->data, images.front()->size});
  if (!image) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  HICON icon = create_icon(resize_icon_image(*image, out_cx, out_cy));
  if (icon != nullptr && shared) {
    std::lock_guard guard(shared_icons().lock);
    const auto [it, inserted] = shared_icons().icons.emplace(key, icon);
    if (!inserted) {  // another thread got there first
      DestroyIcon(icon);
      icon = it->second;
    }
  }
  return icon;
}

}  // namespace
}  // namespace plat::user

// Icons only: bitmaps and cursors are not resources of this platform, and
// images are never loaded from files.
HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT load) {
  if (type != IMAGE_ICON || (load & LR_LOADFROMFILE) != 0 || cx < 0 || cy < 0 || name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return plat::user::load_icon(instance, name, cx, cy, load);
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (instance == nullptr) {
    // The system's own icons (IDI_*) are not resources of the program.
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HICON>(LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
