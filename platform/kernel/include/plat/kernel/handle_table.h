// The process's handle table. Every kernel object a handle can name derives
// from KernelObject; the table keeps it alive while a handle to it is open and
// records the access granted through that handle.
#pragma once

#include <memory>
#include <optional>

#include "windef.h"

namespace plat::kernel {

enum class ObjectType { Mutex, Event, Section, Token };

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  virtual ObjectType type() const = 0;
};

struct HandleEntry {
  std::shared_ptr<KernelObject> object;
  ACCESS_MASK granted = 0;
};

// A new handle value (never null, never INVALID_HANDLE_VALUE).
HANDLE insert_handle(std::shared_ptr<KernelObject> object, ACCESS_MASK granted);
std::optional<HandleEntry> lookup_handle(HANDLE handle);
// The object behind a handle when it has the given type, else null.
template <class T>
std::shared_ptr<T> lookup_object(HANDLE handle, ObjectType type, ACCESS_MASK* granted = nullptr) {
  auto entry = lookup_handle(handle);
  if (!entry || entry->object->type() != type) return nullptr;
  if (granted) *granted = entry->granted;
  return std::static_pointer_cast<T>(entry->object);
}
// false when the value is not an open handle. The object is released outside
// the table's lock, so its destructor may do slow work.
bool close_handle(HANDLE handle);

}  // namespace plat::kernel
