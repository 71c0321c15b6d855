/*
 * Holds the per-thread framework state behind handle_maps.h: the three handle maps, saved window
 * procedures, the current message, the loop flag and the depth counters. It also defines the
 * release hooks that clear a wrapper's handle fields, so destroying a temporary never touches the
 * platform object.
 */
#include "handle_maps.h"

namespace plat::mfc {

template <>
void HandleMap<CWnd>::release(CWnd& object) {
  object.m_hWnd = nullptr;
}
template <>
void HandleMap<CDC>::release(CDC& object) {
  // Both fields are cleared because FromHandle temporaries set them to the same handle.
  object.m_hDC = nullptr;
  object.m_hAttribDC = nullptr;
}
template <>
void HandleMap<CGdiObject>::release(CGdiObject& object) {
  object.m_hObject = nullptr;
}

namespace {

// Per-thread state of the framework. Never destroyed: static objects (the
// application and its windows) still reach it while the process exits.
struct ThreadState {
  HandleMap<CWnd> windows;
  HandleMap<CDC> dcs;
  HandleMap<CGdiObject> gdi;
  std::map<HWND, WNDPROC> original_procs;
  MSG current{};
  bool app_loop = false;
  int dispatch_depth = 0;
  int modal_depth = 0;
};

ThreadState& state() {
  // Only the pointer is thread_local, so each thread builds its own state on its first call.
  thread_local ThreadState* s = new ThreadState;
  return *s;
}

}  // namespace

HandleMap<CWnd>& window_map() { return state().windows; }
HandleMap<CDC>& dc_map() { return state().dcs; }
HandleMap<CGdiObject>& gdi_map() { return state().gdi; }

WNDPROC original_proc(HWND hwnd) {
  const auto& m = state().original_procs;
  const auto it = m.find(hwnd);
  // Returns null for a window that was never subclassed or has been forgotten.
  return it == m.end() ? nullptr : it->second;
}
void set_original_proc(HWND hwnd, WNDPROC proc) { state().original_procs[hwnd] = proc; }
void forget_original_proc(HWND hwnd) { state().original_procs.erase(hwnd); }

MSG& current_message() { return state().current; }
bool& app_loop_running() { return state().app_loop; }
int& dispatch_depth() { return state().dispatch_depth; }
int& modal_depth() { return state().modal_depth; }

void delete_dead_temporaries() {
  // A window temporary is dead once IsWindow fails. DC and GDI temporaries are dead once
  // GetObjectType returns 0.
  window_map().delete_dead_temporaries([](const void* h) { return !IsWindow(static_cast<HWND>(const_cast<void*>(h))); });
  dc_map().delete_dead_temporaries([](const void* h) { return GetObjectType(const_cast<void*>(h)) == 0; });
  gdi_map().delete_dead_temporaries([](const void* h) { return GetObjectType(const_cast<void*>(h)) == 0; });
}

std::size_t temporary_count() {
  return window_map().temporary_count() + dc_map().temporary_count() + gdi_map().temporary_count();
}

}  // namespace plat::mfc

// Frees every temporary, live handle or not. Each handle is cleared first, so no platform object
// is destroyed.
void AfxDeleteTempMaps() {
  plat::mfc::window_map().delete_temporaries();
  plat::mfc::dc_map().delete_temporaries();
  plat::mfc::gdi_map().delete_temporaries();
}
