// Pure rules behind the kernel's security: SID and ACL bytes, self-relative
// descriptors, the access check, object names and the credentials table.
#include <gtest/gtest.h>

#include "plat/kernel/acl_rules.h"
#include "plat/kernel/error_codes.h"
#include "plat/kernel/object_name.h"
#include "plat/kernel/security_descriptor_bytes.h"
#include "plat/kernel/sid.h"
#include "plat/kernel/token.h"
#include "plat/utf16.h"

namespace plat::kernel {
namespace {

// Parses SID text and unwraps the optional, so a malformed literal in a test throws from value()
// instead of yielding empty bytes.
SidBytes sid(std::string_view text) { return sid_from_string(text).value(); }

// Comparing whole byte vectors also pins the length, which is 8 bytes plus 4 per sub-authority: 12
// for the world SID with one sub-authority, 16 for the admins alias with two.
TEST(SidBytesTest, WorldSidHasTheDocumentedLayout) {
  const SidBytes expected{1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(world_sid(), expected);
  const SidBytes admins{1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0};
  EXPECT_EQ(builtin_alias_sid(544), admins);
}

// Canonical text must come back unchanged. The refused set covers an empty or wrong prefix,
// revision 2, a missing authority, a trailing dash, a sub-authority one past the 32-bit range, and
// 16 sub-authorities.
TEST(SidBytesTest, TextRoundTripsAndMalformedTextIsRefused) {
  for (std::string_view text : {"S-1-1-0", "S-1-5-32-544", "S-1-22-1-65534", "S-1-5-21-1-2-3-1000"}) {
    auto bytes = sid_from_string(text);
    ASSERT_TRUE(bytes) << text;
    EXPECT_EQ(sid_to_string(*bytes), text);
  }
  for (std::string_view text : {"", "S-", "S-2-1-0", "S-1", "S-1-5-", "X-1-1-0", "S-1-5-4294967296",
                                "S-1-0-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16"}) {
    EXPECT_FALSE(sid_from_string(text)) << text;
  }
}

// sid_length answers 0 for anything it refuses rather than a partial length, so callers test for
// zero. Dropping the last byte of the 16-byte admins SID is enough to fail, and so is raising its
// count byte to 16.
TEST(SidBytesTest, LengthRejectsTruncatedOrOverlongSids) {
  SidBytes admins = builtin_alias_sid(544);
  EXPECT_EQ(sid_length(admins), 16u);
  EXPECT_EQ(sid_length(std::span(admins).first(15)), 0u);
  admins[1] = 16;  // more sub-authorities than a SID may have
  EXPECT_EQ(sid_length(admins), 0u);
  EXPECT_TRUE(equal_sid(world_sid(), sid("S-1-1-0")));
  EXPECT_FALSE(equal_sid(builtin_alias_sid(544), builtin_alias_sid(547)));
}

// The ACL is 28 bytes: an 8-byte header, then for each entry 8 bytes ahead of its 12-byte world
// SID. The masks read back raw (WRITE_DAC | WRITE_OWNER as 0x000C0000, GENERIC_ALL as 0x10000000),
// so build_acl stores generic bits without mapping them.
TEST(AclRulesTest, BuiltAclParsesBackEntryByEntry) {
  const AceEntry entries[] = {{ACCESS_DENIED_ACE_TYPE, WRITE_DAC | WRITE_OWNER, world_sid()},
                             {ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, world_sid()}};
  const auto acl = build_acl(entries);
  EXPECT_EQ(acl.size(), 8u + 2 * (8 + 12));
  auto parsed = parse_acl(acl);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->size(), 2u);
  EXPECT_EQ((*parsed)[0].type, ACCESS_DENIED_ACE_TYPE);
  EXPECT_EQ((*parsed)[0].mask, 0x000C0000u);
  EXPECT_EQ((*parsed)[1].type, ACCESS_ALLOWED_ACE_TYPE);
  EXPECT_EQ((*parsed)[1].mask, 0x10000000u);
  EXPECT_TRUE(equal_sid((*parsed)[1].sid, world_sid()));
}

TEST(AclRulesTest, MalformedAclsAreRefused) {
  const AceEntry entries[] = {{ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, world_sid()}};
  const auto good = build_acl(entries);
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  };
  // Each case patches one byte of the 28-byte good ACL: offset 0 is the revision, 2 the size
  // field, 4 the entry count, 10 the first entry's size (the entry starts at 8) and 16 the first
  // byte of its SID. An entry size of 0x40 runs past the 28-byte ACL; 12 is below the 20 bytes the
  // entry needs for its header and SID.
  const Case cases[] = {
      {"revision 1", 0, 1},
      {"AclSize beyond the buffer", 2, 0xFF},
      {"two entries counted, one present", 4, 2},
      {"entry size beyond AclSize", 10, 0x40},
      {"entry size below its SID", 10, 12},
      {"SID revision 2", 16, 2},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps exactly one field wrong at a time.
    auto bad = good;
    bad[c.at] = c.value;
    EXPECT_FALSE(parse_acl(bad)) << c.what;
  }
  // Seven bytes cannot hold the 8-byte ACL header.
  EXPECT_FALSE(parse_acl(std::span(good).first(7)));
}

// Callers for the access-check table.
std::vector<CallerSid> caller(std::initializer_list<std::pair<SidBytes, DWORD>> groups) {
  // Every caller starts as Unix user 1000 with its user SID enabled; the listed groups follow with
  // their own attributes.
  std::vector<CallerSid> out{{unix_user_sid(1000), SE_GROUP_ENABLED}};
  for (const auto& [s, a] : groups) out.push_back({s, a});
  return out;
}

TEST(AccessCheckTest, TableOfDaclsCallersAndRequests) {
  // The fields are read, write, execute and all in GENERIC_MAPPING order, so GENERIC_READ maps to
  // 0x20001 and GENERIC_ALL to 0x1F0003.
  constexpr GENERIC_MAPPING kEvent{0x20001, 0x20002, 0x120000, 0x1F0003};
  const auto everyone = caller({{world_sid(), SE_GROUP_ENABLED}});
  const auto deny_only_admin =
      caller({{world_sid(), SE_GROUP_ENABLED}, {builtin_alias_sid(544), SE_GROUP_USE_FOR_DENY_ONLY}});
  const auto admin = caller({{world_sid(), SE_GROUP_ENABLED}, {builtin_alias_sid(544), SE_GROUP_ENABLED}});
  // Denies 0x000C0000 to everyone before allowing everything. GENERIC_ALL maps to 0x1F0003, which
  // contains 0x000C0000, so it hits the deny; 0x00100002 and GENERIC_READ (0x20001) share no bit
  // with it and are granted.
  const AceEntry open_entries[] = {{ACCESS_DENIED_ACE_TYPE, 0x000C0000, world_sid()},
                                  {ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, world_sid()}};
  const AceEntry admins_only[] = {{ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, builtin_alias_sid(544)}};
  const AceEntry deny_admins[] = {{ACCESS_DENIED_ACE_TYPE, GENERIC_ALL, builtin_alias_sid(544)},
                                 {ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, world_sid()}};
  const AceEntry allow_then_deny[] = {{ACCESS_ALLOWED_ACE_TYPE, EVENT_MODIFY_STATE, world_sid()},
                                     {ACCESS_DENIED_ACE_TYPE, GENERIC_ALL, world_sid()}};
  const AceEntry inherit_only[] = {{ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, world_sid()}};
  auto inherit_only_acl = build_acl(inherit_only);
  // Byte 9 is the first entry's flags byte; marking it inherit-only makes the check skip the
  // entry, leaving a DACL that grants nothing.
  inherit_only_acl[9] = INHERIT_ONLY_ACE;

  struct Case {
    const char* what;
    std::optional<std::vector<std::uint8_t>> acl;  // none: no DACL
    const std::vector<CallerSid>* who;
    ACCESS_MASK desired;
    bool granted;
  };
  // Entries are read in order and a request is granted only when every wanted bit is allowed
  // before any of them is denied. A deny-only group matches deny entries but does not count for
  // allow entries. An empty DACL grants nothing, while no DACL grants everything.
  const Case cases[] = {
      {"open DACL, all access wants WRITE_DAC", build_acl(open_entries), &everyone, EVENT_ALL_ACCESS, false},
      {"open DACL, synchronize and modify", build_acl(open_entries), &everyone, 0x00100002, true},
      {"open DACL, generic read", build_acl(open_entries), &everyone, GENERIC_READ, true},
      {"open DACL, generic all maps to WRITE_DAC", build_acl(open_entries), &everyone, GENERIC_ALL, false},
      {"admins only, plain user", build_acl(admins_only), &everyone, EVENT_MODIFY_STATE, false},
      {"admins only, deny-only admin", build_acl(admins_only), &deny_only_admin, EVENT_MODIFY_STATE, false},
      {"admins only, enabled admin", build_acl(admins_only), &admin, EVENT_ALL_ACCESS, true},
      {"deny admins refuses a deny-only admin", build_acl(deny_admins), &deny_only_admin, SYNCHRONIZE, false},
      {"deny admins leaves a plain user", build_acl(deny_admins), &everyone, SYNCHRONIZE, true},
      {"allow met before the deny", build_acl(allow_then_deny), &everyone, EVENT_MODIFY_STATE, true},
      {"deny reached for the rest", build_acl(allow_then_deny), &everyone, EVENT_MODIFY_STATE | SYNCHRONIZE, false},
      {"empty DACL grants nothing", build_acl({}), &admin, SYNCHRONIZE, false},
      {"no DACL grants all", std::nullopt, &everyone, EVENT_ALL_ACCESS, true},
      {"inherit-only entry does not apply", inherit_only_acl, &everyone, SYNCHRONIZE, false},
  };
  for (const Case& c : cases) {
    // Stays empty for the no-DACL case, which access_check must tell apart from a parsed DACL with
    // no entries.
    std::optional<std::vector<AceView>> dacl;
    if (c.acl) {
      dacl = parse_acl(*c.acl);
      // Every table ACL must parse, so a parse failure cannot pass for a denial.
      ASSERT_TRUE(dacl) << c.what;
    }
    EXPECT_EQ(access_check(dacl, *c.who, c.desired, kEvent), c.granted) << c.what;
  }
}

// dacl has two levels: the outer optional says whether a DACL is present, the inner one whether it
// is null. The round trip keeps the owner and the DACL bytes and leaves the unset group absent.
TEST(SelfRelativeDescriptorTest, PartsSurviveTheRoundTrip) {
  const AceEntry entries[] = {{ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, world_sid()}};
  SecurityDescriptorParts parts;
  parts.owner = unix_user_sid(0);
  parts.dacl.emplace(build_acl(entries));
  const auto bytes = to_self_relative(parts);
  auto back = from_self_relative(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->owner, parts.owner);
  EXPECT_FALSE(back->group);
  ASSERT_TRUE(back->dacl && *back->dacl);
  EXPECT_EQ(**back->dacl, **parts.dacl);

  SecurityDescriptorParts null_dacl;
  // Sets a present but null DACL; it must come back present with an empty inner optional, not as
  // an absent DACL.
  null_dacl.dacl.emplace(std::nullopt);
  auto null_back = from_self_relative(to_self_relative(null_dacl));
  ASSERT_TRUE(null_back && null_back->dacl);
  EXPECT_FALSE(*null_back->dacl);

  auto broken = bytes;
  broken[16] = 0xF0;  // DACL offset past the end
  // A bad offset refuses the whole descriptor rather than returning the parts that could be read.
  EXPECT_FALSE(from_self_relative(broken));
}

TEST(ObjectNameTest, PrefixesShareOneNamespaceAndBadNamesAreRefused) {
  struct Case {
    std::u16string_view name;
    std::variant<std::u16string, LONG> expected;
  };
  const Case cases[] = {
      {u"Global\\eCw3S3K0nWB6Uvodyl", std::u16string(u"eCw3S3K0nWB6Uvodyl")},
      {u"Local\\eCw3S3K0nWB6Uvodyl", std::u16string(u"eCw3S3K0nWB6Uvodyl")},
      {u"global\\x", std::u16string(u"x")},
      {u"plain", std::u16string(u"plain")},
      {u"Global\\", ERROR_INVALID_NAME},
      {u"Global\\a\\b", ERROR_BAD_PATHNAME},
      {u"Session\\1\\x", ERROR_BAD_PATHNAME},
      {std::u16string(MAX_PATH + 1, u'a'), ERROR_FILENAME_EXCED_RANGE},
  };
  // to_utf8 only makes a failing name readable in the output.
  for (const Case& c : cases) EXPECT_EQ(namespace_name(c.name), c.expected) << to_utf8(c.name);
}

TEST(ObjectNameTest, FileNamesAreSafeDistinctAndBounded) {
  // Names gain an o- prefix; here '.' and '/' are written as %2E and %2F, so the result holds
  // neither, while letters, digits, '_' and '-' pass through.
  EXPECT_EQ(object_file_name(u"abc_1-2"), "o-abc_1-2");
  EXPECT_EQ(object_file_name(u"../x"), "o-%2E%2E%2Fx");
  EXPECT_NE(object_file_name(u"Name"), object_file_name(u"name"));  // names are case-sensitive
  // MAX_PATH characters already exceed the 200 bound, so the name is shortened. Changing only the
  // last character must still change the result, so shortening cannot simply cut off the tail.
  const std::u16string long_a(MAX_PATH, u'\u00e9');
  std::u16string long_b = long_a;
  long_b.back() = u'e';
  EXPECT_LE(object_file_name(long_a).size(), 200u);
  EXPECT_NE(object_file_name(long_a), object_file_name(long_b));
}

// The credentials table.
struct CredentialsCase {
  const char* what;
  Credentials creds;
  std::vector<std::pair<std::uint32_t, std::string_view>> names;
  std::optional<DWORD> admins;       // attributes of S-1-5-32-544, none when absent
  std::optional<DWORD> power_users;  // attributes of S-1-5-32-547
};

// Returns the attributes of the first group with that SID, or empty when the token lacks it, so
// the table can tell an absent group from one present with no attribute bits.
std::optional<DWORD> attributes_of(const TokenDescription& token, const SidBytes& s) {
  for (const TokenGroup& g : token.groups) {
    if (g.sid == s) return g.attributes;
  }
  return std::nullopt;
}

TEST(CredentialsTableTest, GroupsFollowTheDocumentedRules) {
  // Every token in the table must carry the world SID and its effective group with exactly these
  // bits.
  constexpr DWORD kEnabled = SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED;
  // Uid 0 gets the admins alias enabled and as owner. Membership of sudo, wheel or admin, whether
  // supplementary or as the primary group, gives admins for deny only. Staff gives power users
  // enabled, and nobody gets neither alias.
  const CredentialsCase cases[] = {
      {"root", {0, 0, {}, 0, 0, true}, {{0, "root"}}, kEnabled | SE_GROUP_OWNER, std::nullopt},
      {"sudo member", {1000, 1000, {27}, 0, 0, true}, {{1000, "ann"}, {27, "sudo"}}, SE_GROUP_USE_FOR_DENY_ONLY,
       std::nullopt},
      {"wheel member", {1000, 1000, {10}, 0, 0, true}, {{10, "wheel"}}, SE_GROUP_USE_FOR_DENY_ONLY, std::nullopt},
      {"admin as primary group", {1000, 4, {}, 0, 0, true}, {{4, "admin"}}, SE_GROUP_USE_FOR_DENY_ONLY,
       std::nullopt},
      {"staff member", {1000, 1000, {50}, 0, 0, true}, {{50, "staff"}}, std::nullopt, kEnabled},
      {"nobody", {65534, 65534, {}, 0, 0, true}, {{65534, "nogroup"}}, std::nullopt, std::nullopt},
  };
  for (const CredentialsCase& c : cases) {
    const TokenDescription token = describe_credentials(c.creds, c.names);
    // The user SID follows euid, the first Credentials field.
    EXPECT_EQ(token.user, unix_user_sid(c.creds.euid)) << c.what;
    EXPECT_EQ(attributes_of(token, world_sid()), kEnabled) << c.what;
    EXPECT_EQ(attributes_of(token, unix_group_sid(c.creds.egid)), kEnabled) << c.what;
    EXPECT_EQ(attributes_of(token, builtin_alias_sid(544)), c.admins) << c.what;
    EXPECT_EQ(attributes_of(token, builtin_alias_sid(547)), c.power_users) << c.what;
  }
}

// A permitted capability puts a privilege in the token, and only an effective one enables it. Bit
// 21 is permitted only, so SeTcbPrivilege is present with attributes 0; bit 22 is both, so
// SeShutdownPrivilege is enabled. SeChangeNotifyPrivilege is enabled by default with neither bit
// behind it.
TEST(CredentialsTableTest, PrivilegesFollowPermittedAndEffectiveCapabilities) {
  Credentials creds{1000, 1000, {}, 0, 0, false};
  creds.permitted_caps = (1ull << 21) | (1ull << 22);  // CAP_SYS_ADMIN, CAP_SYS_BOOT
  creds.effective_caps = 1ull << 22;
  const TokenDescription token = describe_credentials(creds, {});
  // Looks the name up and returns that privilege's attributes from the token, empty when it is not
  // held; both LUID halves must match.
  auto privilege = [&](std::u16string_view name) -> std::optional<DWORD> {
    const LUID luid = privilege_luid(name).value();
    for (const TokenPrivilege& p : token.privileges) {
      if (p.luid.LowPart == luid.LowPart && p.luid.HighPart == luid.HighPart) return p.attributes;
    }
    return std::nullopt;
  };
  EXPECT_EQ(privilege(u"SeTcbPrivilege"), 0u);  // present, disabled
  EXPECT_EQ(privilege(u"SeShutdownPrivilege"), DWORD{SE_PRIVILEGE_ENABLED});
  EXPECT_EQ(privilege(u"SeBackupPrivilege"), std::nullopt);
  EXPECT_EQ(privilege(u"SeChangeNotifyPrivilege"), DWORD{SE_PRIVILEGE_ENABLED_BY_DEFAULT});
  // Lookup ignores case and gives SeTcbPrivilege LowPart 7; an unknown name gives an empty result.
  EXPECT_EQ(privilege_luid(u"setcbprivilege")->LowPart, 7u);
  EXPECT_FALSE(privilege_luid(u"SeNoSuchPrivilege"));
}

TEST(TokenTest, MemoryTokenAdjustsOnlyHeldPrivilegesAndReportsPreviousStates) {
  TokenDescription description;
  description.user = unix_user_sid(1000);
  // Held: LUID 7 disabled and 19 enabled; 20 is requested but not held.
  description.privileges = {{{7, 0}, 0}, {{19, 0}, SE_PRIVILEGE_ENABLED}};
  auto token = make_token(description);
  // 19 is already enabled, so it changes nothing and stays out of previous; 20 is not held, so it
  // is skipped and clears all_assigned instead of failing the call.
  const TokenPrivilege requests[] = {{{7, 0}, SE_PRIVILEGE_ENABLED}, {{19, 0}, SE_PRIVILEGE_ENABLED}, {{20, 0}, 0}};
  auto dry = token->adjust(false, requests, true);
  ASSERT_TRUE(dry);
  EXPECT_EQ(token->describe().privileges[0].attributes, 0u) << "a dry run changes nothing";
  auto done = token->adjust(false, requests, false);
  ASSERT_TRUE(done);
  ASSERT_EQ(done->previous.size(), 1u);  // only the one that changed
  EXPECT_EQ(done->previous[0].luid.LowPart, 7u);
  EXPECT_EQ(done->previous[0].attributes, 0u);
  EXPECT_FALSE(done->all_assigned);  // 20 is not held
  EXPECT_EQ(token->describe().privileges[0].attributes, DWORD{SE_PRIVILEGE_ENABLED});
  // A first argument of true disables every held privilege and ignores the empty request list; 7
  // and 19 are both enabled by now, so both previous states are reported.
  auto all_off = token->adjust(true, {}, false);
  ASSERT_TRUE(all_off);
  EXPECT_EQ(all_off->previous.size(), 2u);
  for (const TokenPrivilege& p : token->describe().privileges) EXPECT_EQ(p.attributes & SE_PRIVILEGE_ENABLED, 0u);
}

}  // namespace
}  // namespace plat::kernel
