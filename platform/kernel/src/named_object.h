// Named kernel objects shared by every process of the machine.
//
// An object is a file in <machine root>/objects/ (mode 1777: every account
// may create objects; the sticky bit keeps one account from deleting
// another's files). The file holds a fixed header (type, state), the object's
// security descriptor in self-relative form, and for a file mapping the
// mapped bytes from a page boundary on. Every process holding a handle holds a
// shared flock(2) lock on the file; the object exists exactly while some
// process holds that lock, so a file nobody locks (its holders were killed) is
// absent and is reused or removed by the next caller. Create, open and the
// last close in a process run under an exclusive lock of the namespace file,
// so they see each other whole. The access check against the stored DACL is
// made by this platform's API; the files themselves are world-writable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "minwinbase.h"
#include "plat/kernel/handle_table.h"

namespace plat::kernel {

// The mutable state in the header, changed under the object's state lock.
struct ObjectState {
  std::uint32_t event_signaled = 0;
  std::uint32_t event_manual_reset = 0;
  std::int32_t mutex_owner_pid = 0;
  std::int32_t mutex_owner_tid = 0;
  std::uint32_t mutex_count = 0;
};

class NamedObject final : public KernelObject {
 public:
  NamedObject(ObjectType type, int fd, std::filesystem::path path, std::uint64_t data_offset,
              std::uint64_t data_size, bool read_only);
  ~NamedObject() override;
  NamedObject(const NamedObject&) = delete;
  NamedObject& operator=(const NamedObject&) = delete;

  ObjectType type() const override { return type_; }
  int fd() const { return fd_; }
  std::uint64_t data_offset() const { return data_offset_; }
  std::uint64_t data_size() const { return data_size_; }
  bool read_only() const { return read_only_; }

  // Runs `change` on the state under a lock shared by all processes and
  // writes it back; false when the state cannot be read or written.
  template <class F>
  bool update_state(F&& change) {
    auto state = lock_and_read_state();
    if (!state) return false;
    change(*state);
    return write_state_and_unlock(*state);
  }
  std::optional<ObjectState> read_state() const;
  std::optional<std::vector<std::uint8_t>> security_descriptor() const;

 private:
  std::optional<ObjectState> lock_and_read_state();
  bool write_state_and_unlock(const ObjectState& state);

  ObjectType type_;
  int fd_;
  std::filesystem::path path_;  // empty for an unnamed object
  std::uint64_t data_offset_;
  std::uint64_t data_size_;
  bool read_only_;
};

// What a new object starts with.
struct NewObject {
  ObjectType type;
  ObjectState state;
  std::uint64_t data_size = 0;  // file mappings
  bool read_only = false;       // a PAGE_READONLY mapping
};

// Creates the named object, or opens the existing one of that name with
// `desired` checked against its DACL (ERROR_ALREADY_EXISTS left as last
// error). Returns null with the last error set on failure. `created` tells
// which happened.
HANDLE create_object(const NewObject& request, const SECURITY_ATTRIBUTES* attributes, const WCHAR* name,
                     ACCESS_MASK all_access, bool* created);
HANDLE open_object(ObjectType type, ACCESS_MASK desired, const WCHAR* name);

const GENERIC_MAPPING& generic_mapping_for(ObjectType type);

}  // namespace plat::kernel
