/*
 * Implements access-token handles: opening the process token, reading a token's user, groups and
 * privileges into caller buffers, and enabling or disabling privileges. Every token call resolves
 * the handle with lookup_object and checks the granted rights before touching the token. Reads
 * work on describe(), a snapshot of the token, and follow a two-call protocol: the required size
 * is written to the length out-parameter, and the data only when the buffer is large enough.
 * Records holding SID pointers are assembled in an InfoWriter, whose pointer fields are filled in
 * only once the caller's buffer address is known.
 */
#include <cstddef>
#include <cstring>
#include <vector>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "plat/kernel/error_codes.h"
#include "plat/kernel/token.h"
#include "plat/utf16.h"
#include "processthreadsapi.h"
#include "securitybaseapi.h"
#include "winbase.h"

namespace {

using plat::kernel::ObjectType;
using plat::kernel::Token;
using plat::kernel::TokenDescription;
using plat::kernel::TokenPrivilege;

// Generic rights for tokens, in GENERIC_MAPPING order (read, write, execute, all). GENERIC_READ
// becomes standard read rights plus TOKEN_QUERY, and GENERIC_WRITE becomes standard write rights
// plus the three adjust rights.
constexpr GENERIC_MAPPING kTokenMapping{STANDARD_RIGHTS_READ | TOKEN_QUERY,
                                        STANDARD_RIGHTS_WRITE | TOKEN_ADJUST_PRIVILEGES | TOKEN_ADJUST_GROUPS |
                                            TOKEN_ADJUST_DEFAULT,
                                        STANDARD_RIGHTS_EXECUTE, TOKEN_ALL_ACCESS};

BOOL fail(LONG error) {
  SetLastError(static_cast<DWORD>(error));
  return FALSE;
}

// Token information laid out as the platform returns it: the fixed records
// first, the SIDs they point to after them, all in the caller's buffer.
class InfoWriter {
 public:
  // The fixed records are zero-filled up front, so SIDs appended later land after them and their
  // offsets are known before any pointer is written.
  explicit InfoWriter(std::size_t fixed) : bytes_(fixed, 0) {}
  std::size_t add_sid(const plat::kernel::SidBytes& sid) {
    const std::size_t at = bytes_.size();
    bytes_.insert(bytes_.end(), sid.begin(), sid.end());
    // The returned value is an offset from the start of the output, because the caller's buffer
    // address is not known yet.
    return at;
  }
  template <class T>
  void put(std::size_t at, const T& value) {
    std::memcpy(bytes_.data() + at, &value, sizeof value);
  }
  std::size_t size() const { return bytes_.size(); }
  // Copies into `out` and turns SID offsets into addresses there.
  void copy_to(void* out, std::span<const std::pair<std::size_t, std::size_t>> sid_slots) const {
    auto* base = static_cast<std::uint8_t*>(out);
    std::memcpy(base, bytes_.data(), bytes_.size());
    for (auto [slot, sid_offset] : sid_slots) {
      PSID address = base + sid_offset;
      // Each pair is (slot offset, SID offset). The slot receives the absolute address of its SID
      // inside out, so the copied records point into the caller's buffer and stay valid as long as
      // it does.
      std::memcpy(base + slot, &address, sizeof address);
    }
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Reports the full size through needed before checking the buffer, so a call with a null or short
// buffer still learns the exact size, and nothing is copied in that case.
BOOL write_info(const InfoWriter& writer, std::span<const std::pair<std::size_t, std::size_t>> slots, LPVOID out,
                DWORD length, PDWORD needed) {
  *needed = static_cast<DWORD>(writer.size());
  if (!out || length < writer.size()) return fail(ERROR_INSUFFICIENT_BUFFER);
  writer.copy_to(out, slots);
  return TRUE;
}

BOOL token_groups(const TokenDescription& token, LPVOID out, DWORD length, PDWORD needed) {
  const std::size_t head = offsetof(TOKEN_GROUPS, Groups);
  // TOKEN_GROUPS declares room for one entry, so with no groups the fixed part is still a whole
  // TOKEN_GROUPS. Otherwise it is the count header plus one SID_AND_ATTRIBUTES per group; where
  // entries are 16 bytes at offset 8, two groups give 8 + 32 = 40 bytes.
  const std::size_t fixed = std::max(sizeof(TOKEN_GROUPS), head + token.groups.size() * sizeof(SID_AND_ATTRIBUTES));
  InfoWriter writer(fixed);
  writer.put<DWORD>(0, static_cast<DWORD>(token.groups.size()));
  std::vector<std::pair<std::size_t, std::size_t>> slots;
  for (std::size_t i = 0; i < token.groups.size(); ++i) {
    const std::size_t entry = head + i * sizeof(SID_AND_ATTRIBUTES);
    writer.put<DWORD>(entry + offsetof(SID_AND_ATTRIBUTES, Attributes), token.groups[i].attributes);
    // The Sid field's position is recorded as a slot, paired with where this SID's bytes start
    // after the fixed records.
    slots.emplace_back(entry + offsetof(SID_AND_ATTRIBUTES, Sid), writer.add_sid(token.groups[i].sid));
  }
  return write_info(writer, slots, out, length, needed);
}

BOOL token_user(const TokenDescription& token, LPVOID out, DWORD length, PDWORD needed) {
  InfoWriter writer(sizeof(TOKEN_USER));
  std::pair<std::size_t, std::size_t> slot{offsetof(TOKEN_USER, User) + offsetof(SID_AND_ATTRIBUTES, Sid),
                                           writer.add_sid(token.user)};
  return write_info(writer, std::span(&slot, 1), out, length, needed);
}

std::size_t privileges_size(std::size_t count) {
  // Also gives the byte offset of entry count, since entries follow the 4-byte count. With 12-byte
  // entries, two privileges take 4 + 24 = 28 bytes, and entry 1 starts at 16.
  return offsetof(TOKEN_PRIVILEGES, Privileges) + count * sizeof(LUID_AND_ATTRIBUTES);
}

void put_privileges(void* out, std::span<const TokenPrivilege> privileges) {
  auto* base = static_cast<std::uint8_t*>(out);
  const DWORD count = static_cast<DWORD>(privileges.size());
  std::memcpy(base, &count, sizeof count);
  for (std::size_t i = 0; i < privileges.size(); ++i) {
    const LUID_AND_ATTRIBUTES entry{privileges[i].luid, privileges[i].attributes};
    std::memcpy(base + privileges_size(i), &entry, sizeof entry);
  }
}

BOOL token_privileges(const TokenDescription& token, LPVOID out, DWORD length, PDWORD needed) {
  // Privilege records hold no pointers, so they are sized and written directly without an
  // InfoWriter.
  const std::size_t size = privileges_size(token.privileges.size());
  *needed = static_cast<DWORD>(size);
  if (!out || length < size) return fail(ERROR_INSUFFICIENT_BUFFER);
  put_privileges(out, token.privileges);
  return TRUE;
}

std::vector<TokenPrivilege> read_privileges(const TOKEN_PRIVILEGES* state) {
  const auto* base = reinterpret_cast<const std::uint8_t*>(state);
  DWORD count;
  std::memcpy(&count, base, sizeof count);
  // The count is taken from the caller's record and sizes the result.
  std::vector<TokenPrivilege> out(count);
  for (DWORD i = 0; i < count; ++i) {
    LUID_AND_ATTRIBUTES entry;
    std::memcpy(&entry, base + privileges_size(i), sizeof entry);
    out[i] = {entry.Luid, entry.Attributes};
  }
  return out;
}

}  // namespace

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
  if (!TokenHandle) return fail(ERROR_INVALID_PARAMETER);
  // Only the pseudo-handle from GetCurrentProcess is accepted; no other process can be named.
  if (ProcessHandle != GetCurrentProcess()) return fail(ERROR_INVALID_HANDLE);
  // The resulting request goes through map_generic with kTokenMapping, so generic bits become
  // token rights on the new handle.
  if (DesiredAccess & MAXIMUM_ALLOWED) DesiredAccess = TOKEN_ALL_ACCESS;  // the own token grants everything
  *TokenHandle = plat::kernel::insert_handle(plat::kernel::process_token(),
                                             plat::kernel::map_generic(DesiredAccess, kTokenMapping));
  return TRUE;
}

BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength, PDWORD ReturnLength) {
  ACCESS_MASK granted = 0;
  auto token = plat::kernel::lookup_object<Token>(TokenHandle, ObjectType::Token, &granted);
  if (!token) return fail(ERROR_INVALID_HANDLE);
  // Rights are checked before ReturnLength, so a handle lacking TOKEN_QUERY gets
  // ERROR_ACCESS_DENIED even with a null length pointer.
  if (!(granted & TOKEN_QUERY)) return fail(ERROR_ACCESS_DENIED);
  if (!ReturnLength) return fail(ERROR_INVALID_PARAMETER);
  const TokenDescription description = token->describe();
  switch (TokenInformationClass) {
    case TokenUser:
      return token_user(description, TokenInformation, TokenInformationLength, ReturnLength);
    case TokenGroups:
      return token_groups(description, TokenInformation, TokenInformationLength, ReturnLength);
    case TokenPrivileges:
      return token_privileges(description, TokenInformation, TokenInformationLength, ReturnLength);
  }
  // Any information class other than the three handled above is rejected.
  return fail(ERROR_INVALID_PARAMETER);
}

BOOL WINAPI AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges, PTOKEN_PRIVILEGES NewState,
                                  DWORD BufferLength, PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength) {
  ACCESS_MASK granted = 0;
  auto token = plat::kernel::lookup_object<Token>(TokenHandle, ObjectType::Token, &granted);
  if (!token) return fail(ERROR_INVALID_HANDLE);
  // Returning a previous state discloses privilege attributes, so it also needs TOKEN_QUERY.
  if (!(granted & TOKEN_ADJUST_PRIVILEGES) || (PreviousState && !(granted & TOKEN_QUERY)))
    return fail(ERROR_ACCESS_DENIED);
  // NewState may be null only when all privileges are being disabled.
  if ((!DisableAllPrivileges && !NewState) || (PreviousState && !ReturnLength)) return fail(ERROR_INVALID_PARAMETER);
  const std::vector<TokenPrivilege> requested = NewState ? read_privileges(NewState) : std::vector<TokenPrivilege>{};
  if (PreviousState) {
    // Nothing changes when the previous state would not fit.
    auto planned = token->adjust(DisableAllPrivileges != FALSE, requested, true);
    if (!planned) return fail(ERROR_ACCESS_DENIED);
    // The dry run, with its last argument true, sizes the previous state from the changes it would
    // make: 4 bytes plus 12 per changed privilege, so one change needs 16.
    const std::size_t needed = privileges_size(planned->previous.size());
    if (BufferLength < needed) {
      *ReturnLength = static_cast<DWORD>(needed);
      return fail(ERROR_INSUFFICIENT_BUFFER);
    }
  }
  // The real adjustment runs only after the dry run's size check has passed, so a too-small buffer
  // leaves the token as it was.
  auto done = token->adjust(DisableAllPrivileges != FALSE, requested, false);
  if (!done) return fail(ERROR_ACCESS_DENIED);
  if (PreviousState) {
    put_privileges(PreviousState, done->previous);
    *ReturnLength = static_cast<DWORD>(privileges_size(done->previous.size()));
  }
  // The call returns TRUE even when the token did not assign every requested privilege, so callers
  // must read the last error to tell the two cases apart.
  SetLastError(done->all_assigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
  return TRUE;
}

BOOL WINAPI LookupPrivilegeValueW(LPCWSTR lpSystemName, LPCWSTR lpName, PLUID lpLuid) {
  if (!lpName || !lpLuid) return fail(ERROR_INVALID_PARAMETER);
  if (lpSystemName && *lpSystemName) return fail(ERROR_NOT_SUPPORTED);
  auto luid = plat::kernel::privilege_luid(std::u16string_view(lpName, plat::wide_length(lpName)));
  if (!luid) return fail(ERROR_NO_SUCH_PRIVILEGE);
  *lpLuid = *luid;
  return TRUE;
}
