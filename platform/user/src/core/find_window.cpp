// FindWindowW: our own top-levels first, then the top-levels of every other
// process on the same display. A window of another process becomes a handle
// that IsWindow, GetWindowTextW and SetForegroundWindow understand.
#include <algorithm>

#include "errhandlingapi.h"
#include "plat/utf16.h"
#include "wm.h"

using namespace plat::user;

namespace {

bool class_matches(LPCWSTR wanted, const WindowClass& cls) {
  if (!wanted) return true;
  if (IS_INTRESOURCE(wanted)) return cls.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(wanted));
  return plat::equal_ignore_case(cls.name, wanted);
}

bool title_matches(LPCWSTR wanted, std::u16string_view title) {
  return !wanted || plat::equal_ignore_case(title, wanted);
}

}  // namespace

HWND FindWindowW(LPCWSTR class_name, LPCWSTR window_name) {
  auto tops = wm().toplevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = wm().find_quiet(*it);
    if (w && w->cls && class_matches(class_name, *w->cls) && title_matches(window_name, w->text)) return *it;
  }
  if (class_name && IS_INTRESOURCE(class_name)) {
    // Another process's atoms mean nothing here; only the dialog class is universal.
    if (reinterpret_cast<std::uintptr_t>(class_name) != 0x8002) return nullptr;
    class_name = u"#32770";
  }
  auto& backend = wm().backend();
  std::vector<std::uint64_t> ours;
  for (HWND h : tops) {
    Window* w = wm().find_quiet(h);
    if (w && w->top && w->top->backend_id) ours.push_back(backend.native_id(w->top->backend_id));
  }
  for (const auto& f : backend.toplevels()) {
    if (std::find(ours.begin(), ours.end(), f.native) != ours.end()) continue;
    const bool class_ok = !class_name || plat::equal_ignore_case(f.class_name, class_name);
    if (!class_ok || !title_matches(window_name, f.title)) continue;
    auto known = wm().foreign.find(f.native);
    if (known != wm().foreign.end()) {
      if (Window* w = wm().find_any(known->second)) {
        w->text = f.title;
        return known->second;
      }
    }
    HWND h = wm().add(make_foreign(f.native, f.class_name, f.title));
    wm().foreign[f.native] = h;
    return h;
  }
  SetLastError(ERROR_SUCCESS);
  return nullptr;
}
