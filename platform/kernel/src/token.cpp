/*
 * Presents a Linux process's credentials as a token. describe_credentials turns the euid, groups
 * and capability sets into a user SID, group SIDs and a privilege list, where each privilege
 * stands for one capability. ProcessToken rebuilds its description from the live process on every
 * call and applies privilege changes by rewriting the effective capability set. MemoryToken keeps
 * its own description and changes only that copy. Both run the same apply_requests.
 * SeChangeNotifyPrivilege has no capability, so its enabled state lives in a process-wide atomic
 * flag.
 */
#include "plat/kernel/token.h"

#include <grp.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "plat/utf16.h"

namespace plat::kernel {

namespace {

// Privileges by their locally unique identifiers (the platform's well-known
// values), each with the Linux capability that does the same job.
constexpr PrivilegeInfo kPrivileges[] = {
    {u"SeLockMemoryPrivilege", 4, CAP_IPC_LOCK},
    {u"SeIncreaseQuotaPrivilege", 5, CAP_SYS_RESOURCE},
    {u"SeTcbPrivilege", 7, CAP_SYS_ADMIN},
    {u"SeSecurityPrivilege", 8, CAP_AUDIT_CONTROL},
    {u"SeTakeOwnershipPrivilege", 9, CAP_FOWNER},
    {u"SeLoadDriverPrivilege", 10, CAP_SYS_MODULE},
    {u"SeSystemtimePrivilege", 12, CAP_SYS_TIME},
    {u"SeIncreaseBasePriorityPrivilege", 14, CAP_SYS_NICE},
    {u"SeBackupPrivilege", 17, CAP_DAC_READ_SEARCH},
    {u"SeRestorePrivilege", 18, CAP_DAC_OVERRIDE},
    {u"SeShutdownPrivilege", 19, CAP_SYS_BOOT},
    {u"SeDebugPrivilege", 20, CAP_SYS_PTRACE},
    {u"SeChangeNotifyPrivilege", 23, -1},
};

constexpr DWORD kEnabledGroup = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;

bool same_luid(const LUID& a, const LUID& b) { return a.LowPart == b.LowPart && a.HighPart == b.HighPart; }

// Only LowPart is matched, with HighPart required to be 0, which is how privilege_luid and
// describe_credentials build every LUID.
const PrivilegeInfo* privilege_by_luid(const LUID& luid) {
  for (const PrivilegeInfo& p : kPrivileges) {
    if (luid.HighPart == 0 && luid.LowPart == p.luid_low) return &p;
  }
  return nullptr;
}

// Applies the requests to a privilege list and says what changed.
PrivilegeAdjustment apply_requests(std::vector<TokenPrivilege>& held, bool disable_all,
                                   std::span<const TokenPrivilege> requested) {
  PrivilegeAdjustment result;
  // Records a privilege's old attributes only when its state actually flips, so previous lists
  // just the changed privileges; enabling one that is already enabled adds nothing.
  auto set_state = [&](TokenPrivilege& p, bool enable) {
    const bool was = (p.attributes & SE_PRIVILEGE_ENABLED) != 0;
    if (was == enable) return;
    result.previous.push_back(p);
    p.attributes = enable ? (p.attributes | SE_PRIVILEGE_ENABLED) : (p.attributes & ~SE_PRIVILEGE_ENABLED);
  };
  // disable_all ignores the requested list entirely.
  if (disable_all) {
    for (TokenPrivilege& p : held) set_state(p, false);
    return result;
  }
  for (const TokenPrivilege& r : requested) {
    auto it = std::find_if(held.begin(), held.end(), [&](const TokenPrivilege& p) { return same_luid(p.luid, r.luid); });
    // A requested LUID that is not held clears all_assigned while the other requests still apply.
    // For example, asking to enable one held and one unheld privilege enables the first and
    // reports all_assigned false.
    if (it == held.end()) {
      result.all_assigned = false;
      continue;
    }
    set_state(*it, (r.attributes & SE_PRIVILEGE_ENABLED) != 0);
  }
  return result;
}

// ---- the process token ------------------------------------------------------

std::atomic<bool>& change_notify_enabled() {
  // Starts enabled. ProcessToken::adjust writes this flag and current_credentials reads it.
  static std::atomic<bool> enabled{true};  // the one privilege without a capability
  return enabled;
}

struct CapabilitySets {
  std::uint64_t effective = 0;
  std::uint64_t permitted = 0;
  std::uint64_t inheritable = 0;
};

std::optional<CapabilitySets> read_capabilities() {
  // Version 3 uses two data structs carrying the low and high 32 bits of each 64-bit set; pid 0
  // addresses the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (syscall(SYS_capget, &header, data) != 0) return std::nullopt;
  CapabilitySets sets;
  sets.effective = data[0].effective | (std::uint64_t{data[1].effective} << 32);
  sets.permitted = data[0].permitted | (std::uint64_t{data[1].permitted} << 32);
  sets.inheritable = data[0].inheritable | (std::uint64_t{data[1].inheritable} << 32);
  return sets;
}

bool write_capabilities(const CapabilitySets& sets) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  data[0].effective = static_cast<std::uint32_t>(sets.effective);
  data[1].effective = static_cast<std::uint32_t>(sets.effective >> 32);
  data[0].permitted = static_cast<std::uint32_t>(sets.permitted);
  data[1].permitted = static_cast<std::uint32_t>(sets.permitted >> 32);
  data[0].inheritable = static_cast<std::uint32_t>(sets.inheritable);
  data[1].inheritable = static_cast<std::uint32_t>(sets.inheritable >> 32);
  return syscall(SYS_capset, &header, data) == 0;
}

std::string group_name(gid_t gid) {
  std::vector<char> buffer(4096);
  group entry{};
  group* found = nullptr;
  // Retries with a doubled buffer while ERANGE comes back, up to 1 MiB. An unknown gid or a failed
  // lookup yields an empty name, which matches no special group.
  while (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  return found ? std::string(found->gr_name) : std::string();
}

Credentials current_credentials(const CapabilitySets& caps) {
  Credentials creds;
  creds.euid = geteuid();
  creds.egid = getegid();
  // The first call sizes the list. If the second call returns -1, the loop adds nothing.
  const int count = getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) creds.groups.push_back(groups[static_cast<std::size_t>(i)]);
  }
  creds.permitted_caps = caps.permitted;
  creds.effective_caps = caps.effective;
  creds.change_notify_enabled = change_notify_enabled().load();
  return creds;
}

TokenDescription describe_process() {
  const CapabilitySets caps = read_capabilities().value_or(CapabilitySets{});
  const Credentials creds = current_credentials(caps);
  std::vector<std::string> names;
  std::vector<std::pair<std::uint32_t, std::string_view>> table;
  std::vector<std::uint32_t> gids = creds.groups;
  // egid is added so its name is looked up too; describe_credentials removes the duplicate gids.
  gids.push_back(creds.egid);
  names.reserve(gids.size());
  for (std::uint32_t gid : gids) names.push_back(group_name(gid));
  // The table is built only after names is complete, so its string_views point at elements that no
  // longer move; names lives until describe_credentials returns.
  for (std::size_t i = 0; i < gids.size(); ++i) table.emplace_back(gids[i], names[i]);
  return describe_credentials(creds, table);
}

class ProcessToken final : public Token {
 public:
  TokenDescription describe() const override { return describe_process(); }

  std::optional<PrivilegeAdjustment> adjust(bool disable_all, std::span<const TokenPrivilege> requested,
                                            bool dry_run) override {
    // The lock keeps concurrent adjust calls from interleaving their read-modify-write of the
    // capabilities.
    std::lock_guard guard(lock_);
    std::vector<TokenPrivilege> held = describe_process().privileges;
    PrivilegeAdjustment result = apply_requests(held, disable_all, requested);
    // A dry run, or a request that changes nothing, returns without any capability syscall.
    if (dry_run || result.previous.empty()) return result;
    auto caps = read_capabilities();
    if (!caps) return std::nullopt;
    bool notify = change_notify_enabled().load();
    // The effective bit is written for every held privilege, not only the changed ones. held
    // contains only privileges whose capability is permitted, so the effective set stays within
    // the permitted set.
    for (const TokenPrivilege& p : held) {
      const PrivilegeInfo* info = privilege_by_luid(p.luid);
      if (!info) continue;
      const bool enabled = (p.attributes & SE_PRIVILEGE_ENABLED) != 0;
      if (info->capability < 0) {
        notify = enabled;
        continue;
      }
      const std::uint64_t bit = std::uint64_t{1} << info->capability;
      caps->effective = enabled ? (caps->effective | bit) : (caps->effective & ~bit);
    }
    // The notify flag is stored only after capset succeeds, so a failure returns nullopt and
    // leaves both unchanged.
    if (!write_capabilities(*caps)) return std::nullopt;
    change_notify_enabled().store(notify);
    return result;
  }

 private:
  std::mutex lock_;
};

// ---- tokens made from a description ----------------------------------------

class MemoryToken final : public Token {
 public:
  explicit MemoryToken(TokenDescription description) : description_(std::move(description)) {}

  TokenDescription describe() const override {
    std::lock_guard guard(lock_);
    return description_;
  }

  std::optional<PrivilegeAdjustment> adjust(bool disable_all, std::span<const TokenPrivilege> requested,
                                            bool dry_run) override {
    std::lock_guard guard(lock_);
    std::vector<TokenPrivilege> held = description_.privileges;
    PrivilegeAdjustment result = apply_requests(held, disable_all, requested);
    // A dry run computes the result on a copy and leaves the description as it was.
    if (!dry_run) description_.privileges = std::move(held);
    return result;
  }

 private:
  // mutable so that the const describe can lock it.
  mutable std::mutex lock_;
  TokenDescription description_;
};

}  // namespace

std::span<const PrivilegeInfo> privilege_table() { return kPrivileges; }

std::optional<LUID> privilege_luid(std::u16string_view name) {
  for (const PrivilegeInfo& p : kPrivileges) {
    // Names match case-insensitively, and the returned LUID always has HighPart 0.
    if (equal_ignore_case(name, p.name)) return LUID{p.luid_low, 0};
  }
  return std::nullopt;
}

std::shared_ptr<Token> process_token() {
  // One ProcessToken per process, shared by every caller; make_token creates a new object on each
  // call.
  static std::shared_ptr<Token> token = std::make_shared<ProcessToken>();
  return token;
}

std::shared_ptr<Token> make_token(TokenDescription description) {
  return std::make_shared<MemoryToken>(std::move(description));
}

std::vector<CallerSid> caller_sids(const TokenDescription& token) {
  std::vector<CallerSid> out;
  // The user comes first with SE_GROUP_ENABLED, followed by the groups in their stored order.
  out.push_back({token.user, SE_GROUP_ENABLED});
  for (const TokenGroup& g : token.groups) out.push_back({g.sid, g.attributes});
  return out;
}

TokenDescription describe_credentials(const Credentials& creds,
                                      std::span<const std::pair<std::uint32_t, std::string_view>> group_names) {
  TokenDescription token;
  token.user = unix_user_sid(creds.euid);
  token.groups.push_back({world_sid(), kEnabledGroup});
  token.groups.push_back({builtin_alias_sid(DOMAIN_ALIAS_RID_USERS), kEnabledGroup});

  // egid comes first, then each supplementary gid not already listed, so each gid yields exactly
  // one group SID.
  std::vector<std::uint32_t> gids{creds.egid};
  for (std::uint32_t gid : creds.groups) {
    if (std::find(gids.begin(), gids.end(), gid) == gids.end()) gids.push_back(gid);
  }
  bool administrative = false;
  bool staff = false;
  for (std::uint32_t gid : gids) {
    token.groups.push_back({unix_group_sid(gid), kEnabledGroup});
    for (const auto& [known, name] : group_names) {
      if (known != gid) continue;
      // Group names must match exactly.
      if (name == "sudo" || name == "wheel" || name == "admin") administrative = true;
      if (name == "staff") staff = true;
    }
  }
  // root gets the Admins alias enabled and usable as owner. A non-root member of sudo, wheel or
  // admin gets it only for deny checks, so deny entries for Admins apply to that member but allow
  // entries do not.
  if (creds.euid == 0) {
    token.groups.push_back({builtin_alias_sid(DOMAIN_ALIAS_RID_ADMINS), kEnabledGroup | SE_GROUP_OWNER});
  } else if (administrative) {
    token.groups.push_back({builtin_alias_sid(DOMAIN_ALIAS_RID_ADMINS), SE_GROUP_USE_FOR_DENY_ONLY});
  }
  if (staff) token.groups.push_back({builtin_alias_sid(DOMAIN_ALIAS_RID_POWER_USERS), kEnabledGroup});

  for (const PrivilegeInfo& p : kPrivileges) {
    TokenPrivilege privilege{LUID{p.luid_low, 0}, 0};
    // SeChangeNotifyPrivilege is always listed and enabled by default; whether it is currently
    // enabled follows the process flag.
    if (p.capability < 0) {
      privilege.attributes = SE_PRIVILEGE_ENABLED_BY_DEFAULT | (creds.change_notify_enabled ? SE_PRIVILEGE_ENABLED : 0);
      token.privileges.push_back(privilege);
      continue;
    }
    const std::uint64_t bit = std::uint64_t{1} << p.capability;
    // A capability that is not permitted omits its privilege; one that is permitted but not
    // effective is listed as disabled. For example, CAP_SYS_PTRACE permitted without being
    // effective lists SeDebugPrivilege with attributes 0.
    if (!(creds.permitted_caps & bit)) continue;
    if (creds.effective_caps & bit) privilege.attributes = SE_PRIVILEGE_ENABLED;
    token.privileges.push_back(privilege);
  }
  return token;
}

}  // namespace plat::kernel
