// The framework's per-thread maps from handles to C++ wrappers: permanent
// objects (attached by their owner) and temporaries (made by FromHandle,
// freed by AfxDeleteTempMaps without touching their handles).
#pragma once

#include <map>
#include <memory>
#include <utility>

#include "afxwin.h"

namespace plat::mfc {

template <class Object>
class HandleMap {
 public:
  using Key = std::pair<const void*, const CRuntimeClass*>;  // handle, class of a temporary

  Object* permanent(const void* handle) const {
    const auto it = permanent_.find(handle);
    return it == permanent_.end() ? nullptr : it->second;
  }
  bool add_permanent(const void* handle, Object* object) { return permanent_.emplace(handle, object).second; }
  void remove_permanent(const void* handle, const Object* object) {
    const auto it = permanent_.find(handle);
    if (it != permanent_.end() && it->second == object) permanent_.erase(it);
  }

  // The temporary of `cls` for the handle, made by `make` when missing.
  template <class Make>
  Object* temporary(const void* handle, const CRuntimeClass* cls, Make make) {
    auto& slot = temporaries_[Key(handle, cls)];
    if (!slot) slot = make();
    return slot.get();
  }
  void remove_temporaries_of(const void* handle) {
    for (auto it = temporaries_.lower_bound(Key(handle, nullptr)); it != temporaries_.end() && it->first.first == handle;) {
      release(*it->second);
      it = temporaries_.erase(it);
    }
  }
  void delete_temporaries() {
    auto doomed = std::move(temporaries_);
    temporaries_.clear();
    for (auto& [key, object] : doomed) release(*object);
  }
  // Frees the temporaries whose handle no longer names anything.
  template <class IsDead>
  void delete_dead_temporaries(IsDead is_dead) {
    for (auto it = temporaries_.begin(); it != temporaries_.end();) {
      if (is_dead(it->first.first)) {
        release(*it->second);
        it = temporaries_.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::size_t temporary_count() const { return temporaries_.size(); }

 private:
  // A temporary never owns its handle: clear it before the destructor runs.
  static void release(Object& object);

  std::map<const void*, Object*> permanent_;
  std::map<Key, std::unique_ptr<Object>> temporaries_;
};

template <>
void HandleMap<CWnd>::release(CWnd& object);
template <>
void HandleMap<CDC>::release(CDC& object);
template <>
void HandleMap<CGdiObject>::release(CGdiObject& object);

HandleMap<CWnd>& window_map();
HandleMap<CDC>& dc_map();
HandleMap<CGdiObject>& gdi_map();

// The procedure a framework-subclassed window had before, kept by handle so
// that its messages still get somewhere when no object is attached.
WNDPROC original_proc(HWND hwnd);
void set_original_proc(HWND hwnd, WNDPROC proc);
void forget_original_proc(HWND hwnd);

// The message the innermost AfxCallWndProc of this thread is handling.
MSG& current_message();

// How many framework window procedures and modal dialogs are running on this
// thread: temporaries are freed only when none is, as a caller further up
// may still hold one.
int& dispatch_depth();
int& modal_depth();

// Counts one level of `depth` for its lifetime, exceptions included.
class DepthScope {
 public:
  explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  int& depth_;
};

// Makes `message` the current one for its lifetime.
class CurrentMessageScope {
 public:
  explicit CurrentMessageScope(const MSG& message) : saved_(current_message()) { current_message() = message; }
  ~CurrentMessageScope() { current_message() = saved_; }
  CurrentMessageScope(const CurrentMessageScope&) = delete;
  CurrentMessageScope& operator=(const CurrentMessageScope&) = delete;

 private:
  MSG saved_;
};

// Frees temporaries of windows, DCs and GDI objects that are gone. Called
// whenever a message dispatched by a running loop (a modal dialog's or the
// application's) is done: a handle created and dropped per message (a paint's
// DC) would otherwise pile up until the loop ends.
void delete_dead_temporaries();

// Temporaries of all kinds alive on this thread.
std::size_t temporary_count();

// Whether the application's message loop (CWinThread::Run) is running.
bool& app_loop_running();

}  // namespace plat::mfc
