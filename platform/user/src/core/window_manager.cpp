// The handle table, the class table and the display connection.
#include <algorithm>

#include "errhandlingapi.h"
#include "plat/user/display.h"
#include "wm.h"

namespace plat::user {
namespace {

// Case folding covers ASCII only: A to Z are lowered and every other code unit, accented letters
// included, must match exactly.
char16_t fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Used for class names; strings of different length fail before any character is compared.
bool equal_nocase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

WindowManager::WindowManager() = default;

// The flag is set before register_builtin_classes runs, so a get() call made during registration
// returns the same instance without registering again; registration happens once, on the first
// call.
WindowManager& WindowManager::get() {
  static WindowManager instance;
  static bool builtins = false;
  if (!builtins) {
    builtins = true;
    register_builtin_classes();
  }
  return instance;
}

// Leaves the last error untouched and hides foreign windows, so callers treat a foreign handle as
// absent.
Window* WindowManager::find_quiet(HWND hwnd) {
  auto it = windows_.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == windows_.end() || it->second->foreign) return nullptr;
  return it->second.get();
}

Window* WindowManager::find(HWND hwnd) {
  Window* w = find_quiet(hwnd);
  if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Unlike find and find_quiet, this also returns foreign windows.
Window* WindowManager::find_any(HWND hwnd) {
  auto it = windows_.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == windows_.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

// Each handle is 4 above the previous one, so a destroyed window's handle never matches a later
// window. Only own top-levels (no parent, not foreign) enter order_, which keeps creation order
// for toplevels().
HWND WindowManager::add(std::unique_ptr<Window> window) {
  const auto value = next_handle_;
  next_handle_ += 4;  // handles are never reused in a process
  HWND hwnd = reinterpret_cast<HWND>(value);
  window->handle = hwnd;
  if (!window->parent && !window->foreign) order_.push_back(hwnd);
  windows_.emplace(value, std::move(window));
  return hwnd;
}

// Erasing the table entry frees the Window, so any Window* a caller still holds for this handle
// must not be used afterwards.
void WindowManager::remove(HWND hwnd) {
  order_.erase(std::remove(order_.begin(), order_.end(), hwnd), order_.end());
  windows_.erase(reinterpret_cast<std::uintptr_t>(hwnd));
}

std::vector<HWND> WindowManager::toplevels() const { return order_; }

// An integer-resource name is matched against atoms and a string is matched case-insensitively.
// Both stop at the first match in registration order; a null name yields null.
std::shared_ptr<WindowClass> WindowManager::find_class(LPCWSTR name) {
  if (!name) return nullptr;
  if (IS_INTRESOURCE(name)) {
    const auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
    for (auto& c : classes_) {
      if (c->atom == atom) return c;
    }
    return nullptr;
  }
  const std::u16string_view n(name);
  for (auto& c : classes_) {
    if (equal_nocase(c->name, n)) return c;
  }
  return nullptr;
}

ATOM WindowManager::add_class(const WindowClass& cls) {
  auto c = std::make_shared<WindowClass>(cls);
  // An atom of 0 takes the next free one; a nonzero atom is kept as given.
  if (c->atom == 0) c->atom = next_atom_++;
  classes_.push_back(c);
  return c->atom;
}

bool WindowManager::remove_class(LPCWSTR name) {
  auto c = find_class(name);
  if (!c) return false;
  // Removes by pointer identity, so only the class find_class matched goes, even if another entry
  // has an equal name.
  classes_.erase(std::remove(classes_.begin(), classes_.end(), c), classes_.end());
  return true;
}

display::Backend& WindowManager::backend() {
  // The display backend is opened lazily on first use.
  if (!backend_) backend_ = display::open_backend();
  return *backend_;
}

void WindowManager::set_backend(std::unique_ptr<display::Backend> backend) { backend_ = std::move(backend); }

bool is_class(const Window& w, std::u16string_view name) { return w.cls && equal_nocase(w.cls->name, name); }

std::unique_ptr<Window> make_foreign(std::uint64_t native, std::u16string class_name, std::u16string title) {
  auto w = std::make_unique<Window>();
  w->foreign = true;
  w->native = native;
  w->text = std::move(title);
  auto cls = std::make_shared<WindowClass>();
  cls->name = std::move(class_name);
  w->cls = std::move(cls);
  w->style = WS_VISIBLE;
  return w;
}

display::Backend& display_backend() { return wm().backend(); }

// A new backend is accepted only while no own top-level is alive; order_ holds only own
// top-levels, so any handle that still resolves blocks the swap.
bool use_display_backend(std::unique_ptr<display::Backend> backend) {
  for (HWND h : wm().toplevels()) {
    if (wm().find_quiet(h)) return false;
  }
  wm().set_backend(std::move(backend));
  return true;
}

display::WindowId backend_window(HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  // 0 for an unknown or foreign handle, and for a child, which has no TopLevel.
  return (w && w->top) ? w->top->backend_id : 0;
}

}  // namespace plat::user
