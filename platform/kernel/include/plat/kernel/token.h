// Access tokens. A token is a user SID, a list of groups with their
// attributes and a list of privileges with theirs. The process token is made
// anew from the Linux credentials whenever it is read, so it always tells the
// truth about the process; a synthetic token is made from a description and
// changes only in memory.
//
// The process token, from the effective credentials:
//
//   user                 S-1-22-1-<euid>
//   groups, in order     S-1-1-0 (World)                       enabled, everybody
//                        S-1-5-32-545 (Users)                  enabled, everybody
//                        S-1-22-2-<gid> for the effective gid  enabled
//                        and every supplementary group
//                        S-1-5-32-544 (Administrators)         enabled for euid 0;
//                                                              deny-only for members of
//                                                              "sudo", "wheel" or "admin"
//                        S-1-5-32-547 (Power Users)            enabled for members of
//                                                              "staff" (may change the
//                                                              local system, not own it)
//   enabled groups carry SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT |
//   SE_GROUP_ENABLED; deny-only Administrators carries SE_GROUP_USE_FOR_DENY_ONLY
//   alone.
//
//   privileges           present when the capability is in the permitted set,
//                        enabled when it is in the effective set (see
//                        privilege_table()); SeChangeNotifyPrivilege has no
//                        capability and is always present, enabled by default.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "plat/kernel/acl_rules.h"
#include "plat/kernel/handle_table.h"
#include "plat/kernel/sid.h"
#include "winnt.h"

namespace plat::kernel {

struct TokenGroup {
  SidBytes sid;
  DWORD attributes = 0;
};

struct TokenPrivilege {
  LUID luid{};
  DWORD attributes = 0;
};

struct TokenDescription {
  SidBytes user;
  std::vector<TokenGroup> groups;
  std::vector<TokenPrivilege> privileges;
};

// The privileges the platform knows: name, locally unique identifier and the
// Linux capability behind it (-1 for none).
struct PrivilegeInfo {
  std::u16string_view name;
  DWORD luid_low;
  int capability;
};
std::span<const PrivilegeInfo> privilege_table();
std::optional<LUID> privilege_luid(std::u16string_view name);  // names compare ignoring case

// The result of changing privileges: the previous state of each one that
// changed, and whether every requested privilege was held.
struct PrivilegeAdjustment {
  std::vector<TokenPrivilege> previous;
  bool all_assigned = true;
};

class Token : public KernelObject {
 public:
  ObjectType type() const override { return ObjectType::Token; }
  virtual TokenDescription describe() const = 0;
  // Applies the requested states (SE_PRIVILEGE_ENABLED or 0) to the held
  // privileges, or disables them all when `disable_all`. With `dry_run` only
  // reports what would change. Nothing on failure to apply (the process token
  // when the kernel refuses the change).
  virtual std::optional<PrivilegeAdjustment> adjust(bool disable_all, std::span<const TokenPrivilege> requested,
                                                    bool dry_run) = 0;
};

// The process token of the calling process.
std::shared_ptr<Token> process_token();
// A token that lives in memory only, for tests and for tools that reason
// about another account.
std::shared_ptr<Token> make_token(TokenDescription description);
// The SIDs the access check matches against: the user (enabled) and the groups.
std::vector<CallerSid> caller_sids(const TokenDescription& token);

// Builds the process token's description from explicit credentials; `groups`
// are the gids besides the effective gid, `group_name` resolves a gid.
struct Credentials {
  std::uint32_t euid = 0;
  std::uint32_t egid = 0;
  std::vector<std::uint32_t> groups;
  std::uint64_t permitted_caps = 0;
  std::uint64_t effective_caps = 0;
  bool change_notify_enabled = true;
};
TokenDescription describe_credentials(const Credentials& creds,
                                      std::span<const std::pair<std::uint32_t, std::string_view>> group_names);

}  // namespace plat::kernel
