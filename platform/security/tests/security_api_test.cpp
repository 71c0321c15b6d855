// SIDs, ACLs and security descriptors through the API, read back byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "plat/kernel/error_codes.h"
#include "plat/testing/temp_machine_root.h"
#include "securitybaseapi.h"
#include "synchapi.h"
#include "winbase.h"

namespace {

// A SID allocated through the API, freed on scope exit.
struct Sid {
  // ok records whether the allocation succeeded. sid stays null on failure, so the destructor
  // frees only a real block.
  Sid(SID_IDENTIFIER_AUTHORITY authority, BYTE count, DWORD s0 = 0, DWORD s1 = 0) {
    ok = AllocateAndInitializeSid(&authority, count, s0, s1, 0, 0, 0, 0, 0, 0, &sid);
  }
  ~Sid() {
    if (sid) FreeSid(sid);
  }
  PSID sid = nullptr;
  BOOL ok = FALSE;
};

std::vector<std::uint8_t> bytes_of(const void* p, std::size_t n) {
  const auto* b = static_cast<const std::uint8_t*>(p);
  return {b, b + n};
}

TEST(SidApiTest, AllocatedSidsHaveTheDocumentedBytes) {
  Sid world(SECURITY_WORLD_SID_AUTHORITY, 1, SECURITY_WORLD_RID);
  Sid admins(SECURITY_NT_AUTHORITY, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
  ASSERT_TRUE(world.ok && admins.ok);
  EXPECT_EQ(GetLengthSid(world.sid), 12u);
  // World SID bytes: revision 1, one sub-authority, six big-endian authority bytes ending in 1,
  // then RID 0 as a little-endian DWORD.
  EXPECT_EQ(bytes_of(world.sid, 12), (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
  // 0x20 is 32 and 0x0220 is 544, each stored little-endian after the NT authority's last byte, 5.
  EXPECT_EQ(bytes_of(admins.sid, 16),
            (std::vector<std::uint8_t>{1, 2, 0, 0, 0, 0, 0, 5, 0x20, 0, 0, 0, 0x20, 0x02, 0, 0}));
  EXPECT_TRUE(IsValidSid(admins.sid));
  // Built from the same values as admins, while the next SID differs only in its last RID.
  Sid admins_again(SECURITY_NT_AUTHORITY, 2, 32, 544);
  Sid power_users(SECURITY_NT_AUTHORITY, 2, 32, 547);
  EXPECT_TRUE(EqualSid(admins.sid, admins_again.sid));
  EXPECT_FALSE(EqualSid(admins.sid, power_users.sid));
  // SIDs with different authorities and sub-authority counts compare unequal.
  EXPECT_FALSE(EqualSid(admins.sid, world.sid));

  PSID none = nullptr;
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  SetLastError(0);
  // Nine sub-authorities exceed the eight parameters, so the call fails and leaves the out-pointer
  // untouched.
  EXPECT_FALSE(AllocateAndInitializeSid(&nt, 9, 0, 0, 0, 0, 0, 0, 0, 0, &none));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(none, nullptr);
  // Revision byte 2 is not SID_REVISION, so this is rejected before the count byte matters.
  std::uint8_t garbage[12] = {2, 1};
  EXPECT_FALSE(IsValidSid(garbage));
  EXPECT_FALSE(IsValidSid(nullptr));
}

TEST(AclApiTest, InitializeAclChecksSizeAndRevision) {
  struct Case {
    DWORD length, revision;
    BOOL ok;
    DWORD error;
  };
  // 8 is the smallest valid length, just the header, and 0x10000 is the first length that no
  // longer fits the 16-bit AclSize. Revisions 1 and 5 lie outside ACL_REVISION to ACL_REVISION_DS.
  const Case cases[] = {{8, ACL_REVISION, TRUE, 0},
                        {56, ACL_REVISION, TRUE, 0},
                        {56, ACL_REVISION_DS, TRUE, 0},
                        {7, ACL_REVISION, FALSE, ERROR_INSUFFICIENT_BUFFER},
                        {0x10000, ACL_REVISION, FALSE, ERROR_INVALID_PARAMETER},
                        {56, 1, FALSE, ERROR_INVALID_PARAMETER},
                        {56, 5, FALSE, ERROR_INVALID_PARAMETER}};
  for (const Case& c : cases) {
    alignas(4) std::uint8_t buffer[64] = {};
    SetLastError(0);
    EXPECT_EQ(InitializeAcl(reinterpret_cast<PACL>(buffer), c.length, c.revision), c.ok) << c.length;
    EXPECT_EQ(GetLastError(), c.error) << c.length;
    if (c.ok) {
      // The header is the revision, Sbz1, AclSize little-endian, then a zero AceCount and Sbz2.
      // For length 56 at ACL_REVISION that is 2,0,56,0,0,0,0,0.
      EXPECT_EQ(bytes_of(buffer, 8), (std::vector<std::uint8_t>{static_cast<std::uint8_t>(c.revision), 0,
                                                                 static_cast<std::uint8_t>(c.length & 0xFF),
                                                                 static_cast<std::uint8_t>(c.length >> 8), 0, 0, 0,
                                                                 0}));
    }
  }
}

TEST(AclApiTest, EntriesAreAppendedInOrderUntilTheSpaceRunsOut) {
  Sid world(SECURITY_WORLD_SID_AUTHORITY, 1, SECURITY_WORLD_RID);
  // The header (8) plus two 20-byte ACEs is 48, leaving 8 spare bytes, fewer than a third 20-byte
  // entry needs.
  const DWORD size = 2 * GetLengthSid(world.sid) + 32;
  ASSERT_EQ(size, 56u);
  // LMEM_FIXED is zero, so LMEM_ZEROINIT alone asks for a zeroed fixed block.
  auto* acl = static_cast<PACL>(LocalAlloc(LMEM_ZEROINIT, size));
  ASSERT_TRUE(InitializeAcl(acl, size, ACL_REVISION));
  ASSERT_TRUE(AddAccessDeniedAce(acl, ACL_REVISION, 0x000C0000, world.sid));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, world.sid));
  EXPECT_EQ(acl->AceCount, 2);
  SetLastError(0);
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_READ, world.sid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALLOTTED_SPACE_EXCEEDED));
  // The failed add left the entry count unchanged.
  EXPECT_EQ(acl->AceCount, 2);

  struct Expected {
    BYTE type;
    ACCESS_MASK mask;
  };
  // 0x10000000 is GENERIC_ALL stored as given; the mask is not mapped when the ACE is written.
  const Expected expected[] = {{ACCESS_DENIED_ACE_TYPE, 0x000C0000}, {ACCESS_ALLOWED_ACE_TYPE, 0x10000000}};
  for (DWORD i = 0; i < 2; ++i) {
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(acl, i, &ace));
    // Both ACE types share the ACCESS_ALLOWED_ACE layout, so one cast reads either.
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, expected[i].type);
    EXPECT_EQ(allowed->Header.AceFlags, 0);
    EXPECT_EQ(allowed->Header.AceSize, 20);
    EXPECT_EQ(allowed->Mask, expected[i].mask);
    // SidStart is the first SID byte inside the ACE, at offset 8.
    EXPECT_TRUE(EqualSid(&allowed->SidStart, world.sid));
  }
  void* past = nullptr;
  SetLastError(0);
  // Index 2 equals AceCount, one past the last entry.
  EXPECT_FALSE(GetAce(acl, 2, &past));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Revision byte 7 makes this SID invalid, and the SID check comes before any write to the ACL.
  std::uint8_t bad_sid[12] = {7};
  SetLastError(0);
  EXPECT_FALSE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, bad_sid));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SID));
  EXPECT_EQ(LocalFree(acl), nullptr);
}

TEST(SecurityDescriptorApiTest, DaclIsSetAndReadBackInAbsoluteForm) {
  SECURITY_DESCRIPTOR sd;
  SetLastError(0);
  EXPECT_FALSE(InitializeSecurityDescriptor(&sd, 2));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_REVISION));
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  BOOL present = TRUE, defaulted = TRUE;
  PACL dacl = reinterpret_cast<PACL>(&sd);  // a value the call must not write
  ASSERT_TRUE(GetSecurityDescriptorDacl(&sd, &present, &dacl, &defaulted));
  EXPECT_FALSE(present);
  EXPECT_EQ(dacl, reinterpret_cast<PACL>(&sd));

  alignas(4) std::uint8_t buffer[8];
  ASSERT_TRUE(InitializeAcl(reinterpret_cast<PACL>(buffer), 8, ACL_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<PACL>(buffer), FALSE));
  ASSERT_TRUE(GetSecurityDescriptorDacl(&sd, &present, &dacl, &defaulted));
  EXPECT_TRUE(present);
  EXPECT_FALSE(defaulted);
  EXPECT_EQ(dacl, reinterpret_cast<PACL>(buffer));
  // With defaulted FALSE, only SE_DACL_PRESENT is set in Control.
  EXPECT_EQ(sd.Control, SE_DACL_PRESENT);
  EXPECT_EQ(sd.Owner, nullptr);
  EXPECT_EQ(sd.Group, nullptr);
  EXPECT_EQ(sd.Sacl, nullptr);
}

TEST(SecurityDescriptorApiTest, KernelObjectKeepsTheDescriptorItWasCreatedWith) {
  plat::testing::TempMachineRoot machine;
  Sid world(SECURITY_WORLD_SID_AUTHORITY, 1, SECURITY_WORLD_RID);
  // 36 bytes hold the 8-byte header and one 20-byte ACE, with 8 to spare.
  alignas(4) std::uint8_t acl_buffer[36];
  auto* acl = reinterpret_cast<PACL>(acl_buffer);
  ASSERT_TRUE(InitializeAcl(acl, sizeof acl_buffer, ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, GENERIC_ALL, world.sid));
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE));
  SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
  // The descriptor reaches the kernel object through SECURITY_ATTRIBUTES and is stored with it.
  HANDLE event = CreateEventW(&sa, FALSE, FALSE, u"kept");
  ASSERT_NE(event, nullptr);

  DWORD needed = 0;
  SetLastError(0);
  // First call of the two-call protocol: no buffer, only the size.
  EXPECT_FALSE(GetKernelObjectSecurity(event, DACL_SECURITY_INFORMATION, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<std::uint8_t> stored(needed);
  ASSERT_TRUE(GetKernelObjectSecurity(event, DACL_SECURITY_INFORMATION, stored.data(), needed, &needed));
  BOOL present = FALSE, defaulted = TRUE;
  PACL kept = nullptr;
  // The copy is self-relative, so this takes the offset branch of GetSecurityDescriptorDacl.
  ASSERT_TRUE(GetSecurityDescriptorDacl(stored.data(), &present, &kept, &defaulted));
  ASSERT_TRUE(present);
  ASSERT_NE(kept, nullptr);
  // The first 28 bytes are the header and the single ACE, so a match shows the stored DACL kept
  // both the entry and AclSize.
  EXPECT_EQ(bytes_of(kept, 28), bytes_of(acl, 28));

  // A second handle to the same named event, opened with SYNCHRONIZE only.
  HANDLE sync_only = OpenEventW(SYNCHRONIZE, FALSE, u"kept");
  ASSERT_NE(sync_only, nullptr);
  SetLastError(0);
  EXPECT_FALSE(GetKernelObjectSecurity(sync_only, DACL_SECURITY_INFORMATION, stored.data(), needed, &needed));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "needs READ_CONTROL";
  CloseHandle(sync_only);
  CloseHandle(event);
}

TEST(LocalMemoryTest, ZeroInitAndFlags) {
  for (bool global : {false, true}) {
    // With either zero-init flag, all 300 bytes of the block must read as zero.
    auto* block = static_cast<std::uint8_t*>(global ? GlobalAlloc(GMEM_ZEROINIT, 300) : LocalAlloc(LMEM_ZEROINIT, 300));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(block, block + 300), std::vector<std::uint8_t>(300, 0));
    EXPECT_EQ(global ? GlobalFree(block) : LocalFree(block), nullptr);
  }
  SetLastError(0);
  EXPECT_EQ(LocalAlloc(0x0002 /* moveable */, 16), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Freeing null is accepted and returns null, like any successful free.
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

}  // namespace
