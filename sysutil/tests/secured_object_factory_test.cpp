/*
 * Tests SecuredObjectFactory, which builds a security descriptor whose DACL names only World and
 * creates named events, mutexes and file mappings with it; when creating an event or mutex fails
 * because the object already exists, it opens the existing one instead. world_entries and
 * object_entries read a DACL back as (type, mask) pairs, either from a descriptor or from a live
 * kernel object, and compare them with two expected lists: a deny entry then an allow entry, or
 * the allow entry alone. HoldingChild and run_in_child put a second process, sometimes under
 * another uid, on the other side of a name, so the fallback and the state after a killed creator
 * can be seen across processes.
 */
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "memoryapi.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "secured_object_factory.h"
#include "securitybaseapi.h"
#include "synchapi.h"
#include "winbase.h"
#include "winerror.h"

namespace {

// Only type and mask are compared; the SID is checked separately in world_entries.
struct Entry {
  BYTE type;
  ACCESS_MASK mask;
  bool operator==(const Entry&) const = default;
};

// Builds the one-subauthority World SID to compare against and frees it after the comparison.
bool is_world(PSID sid) {
  SID_IDENTIFIER_AUTHORITY authority = SECURITY_WORLD_SID_AUTHORITY;
  PSID world = nullptr;
  AllocateAndInitializeSid(&authority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &world);
  const bool same = EqualSid(sid, world);
  FreeSid(world);
  return same;
}

// The entries of a DACL; every one must name World.
std::vector<Entry> world_entries(PACL dacl) {
  std::vector<Entry> out;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    EXPECT_TRUE(GetAce(dacl, i, &ace));
    // Every entry is read as ACCESS_ALLOWED_ACE; a denied ACE has the same header, Mask and
    // SidStart layout, so one cast serves both types.
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    // No inheritance or other flags are expected on any entry.
    EXPECT_EQ(allowed->Header.AceFlags, 0);
    EXPECT_TRUE(is_world(&allowed->SidStart));
    out.push_back({allowed->Header.AceType, allowed->Mask});
  }
  return out;
}

// The entries of the DACL a kernel object keeps.
std::vector<Entry> object_entries(HANDLE object) {
  DWORD needed = 0;
  // Size query first; a failed second call, or a descriptor without a DACL, yields an empty list,
  // which equals neither expected list.
  GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::vector<std::uint8_t> sd(needed);
  if (!GetKernelObjectSecurity(object, DACL_SECURITY_INFORMATION, sd.data(), needed, &needed)) return {};
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  if (!GetSecurityDescriptorDacl(sd.data(), &present, &dacl, &defaulted) || !present || !dacl) return {};
  return world_entries(dacl);
}

// The two DACLs the factory produces: deny then allow for events and mutexes, allow alone for file
// mappings. Entries are evaluated in order, so the deny entry placed first takes effect before the
// allow entry.
const std::vector<Entry> kDenyThenAllow = {{ACCESS_DENIED_ACE_TYPE, 0x000C0000}, {ACCESS_ALLOWED_ACE_TYPE, 0x10000000}};
const std::vector<Entry> kAllowOnly = {{ACCESS_ALLOWED_ACE_TYPE, 0x10000000}};

TEST(OpenSecurityDescriptorTest, BuildsTheOpenDacl) {
  SecuredObjectFactory factory;
  // omit_deny selects the allow-only list; every other field is the same either way: revision set,
  // only the DACL-present control bit, no owner, group or SACL, and an ACL size of 56.
  for (bool omit_deny : {false, true}) {
    SECURITY_DESCRIPTOR sd{};
    SecuredObjectFactory::BuildOpenSecurityDescriptor(&sd, omit_deny);
    EXPECT_EQ(sd.Revision, SECURITY_DESCRIPTOR_REVISION);
    EXPECT_EQ(sd.Control, SE_DACL_PRESENT);
    EXPECT_EQ(sd.Owner, nullptr);
    EXPECT_EQ(sd.Group, nullptr);
    EXPECT_EQ(sd.Sacl, nullptr);
    ASSERT_NE(sd.Dacl, nullptr);
    EXPECT_EQ(sd.Dacl->AclRevision, ACL_REVISION);
    EXPECT_EQ(sd.Dacl->AclSize, 56);
    EXPECT_EQ(world_entries(sd.Dacl), omit_deny ? kAllowOnly : kDenyThenAllow);
    // The first release frees the DACL and detaches it, so the second finds nothing to do and the
    // descriptor then reports no DACL at all.
    factory.ReleaseSecurityDescriptorDacl(&sd);
    factory.ReleaseSecurityDescriptorDacl(&sd);  // nothing left to free
    BOOL present = TRUE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(&sd, &present, &dacl, &defaulted));
    EXPECT_FALSE(present) << "a released descriptor carries no DACL";
  }
  // Both the static builder and the release accept a null descriptor.
  SecuredObjectFactory::BuildOpenSecurityDescriptor(nullptr, false);
  factory.ReleaseSecurityDescriptorDacl(nullptr);
}

// Release frees only a DACL it owns: one set with the defaulted flag stays in place, and a zeroed
// descriptor is left as it is.
TEST(OpenSecurityDescriptorTest, ReleaseLeavesDaclsItDoesNotOwn) {
  SecuredObjectFactory factory;
  // Eight bytes fit exactly an ACL header with no entries.
  alignas(4) std::uint8_t buffer[8];
  auto* acl = reinterpret_cast<PACL>(buffer);
  ASSERT_TRUE(InitializeAcl(acl, sizeof buffer, ACL_REVISION));
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, acl, TRUE));  // defaulted: not ours
  factory.ReleaseSecurityDescriptorDacl(&sd);
  EXPECT_EQ(sd.Dacl, acl);
  SECURITY_DESCRIPTOR blank{};  // never initialised
  factory.ReleaseSecurityDescriptorDacl(&blank);
  EXPECT_EQ(blank.Dacl, nullptr);
}

class SecuredObjectTest : public ::testing::Test {
 protected:
  plat::testing::TempMachineRoot machine_;
  SecuredObjectFactory factory_;
};

// Each object keeps the DACL it was created with, read back through the creator's own handle; the
// mapping has no deny entry.
TEST_F(SecuredObjectTest, ObjectsKeepTheOpenDacl) {
  HANDLE event = factory_.CreateSecuredEvent(TRUE, FALSE, u"Global\\secured-event", FALSE);
  HANDLE mutex = factory_.CreateSecuredMutex(FALSE, u"Global\\secured-mutex", FALSE);
  HANDLE mapping =
      factory_.CreateSecuredFileMapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, 4096, u"Global\\secured-map", FALSE);
  ASSERT_NE(event, nullptr);
  ASSERT_NE(mutex, nullptr);
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(object_entries(event), kDenyThenAllow);
  EXPECT_EQ(object_entries(mutex), kDenyThenAllow);
  EXPECT_EQ(object_entries(mapping), kAllowOnly);
  for (HANDLE h : {event, mutex, mapping}) CloseHandle(h);
}

TEST_F(SecuredObjectTest, SecondCreateFallsBackToOpeningTheExistingObject) {
  HANDLE event = factory_.CreateSecuredEvent(TRUE, FALSE, u"Global\\twice", FALSE);
  ASSERT_NE(event, nullptr);
  // The second call does not return the first handle; GetKernelObjectSecurity failing with
  // ERROR_ACCESS_DENIED below is how the test tells an opened handle from a created one.
  HANDLE again = factory_.CreateSecuredEvent(TRUE, FALSE, u"Global\\twice", FALSE);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, event);
  EXPECT_TRUE(SetEvent(again)) << "the fallback grants the modify-state right";
  DWORD needed = 0;
  SetLastError(0);
  EXPECT_FALSE(GetKernelObjectSecurity(again, DACL_SECURITY_INFORMATION, nullptr, 0, &needed))
      << "and nothing more: this handle came from the open";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  HANDLE mutex = factory_.CreateSecuredMutex(FALSE, u"Global\\twice-mutex", FALSE);
  HANDLE mutex_again = factory_.CreateSecuredMutex(FALSE, u"Global\\twice-mutex", FALSE);
  EXPECT_NE(mutex, nullptr);
  EXPECT_NE(mutex_again, nullptr);
  for (HANDLE h : {event, again, mutex, mutex_again}) CloseHandle(h);
}

// When the name is held by an object of another type, both the create and the fallback fail: the
// factory returns null with ERROR_INVALID_HANDLE as the last error.
TEST_F(SecuredObjectTest, NullWhenCreateAndFallbackBothFail) {
  HANDLE mutex = factory_.CreateSecuredMutex(FALSE, u"taken", FALSE);
  ASSERT_NE(mutex, nullptr);
  SetLastError(0);
  EXPECT_EQ(factory_.CreateSecuredEvent(FALSE, FALSE, u"taken", FALSE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << "the name belongs to a mutex";
  CloseHandle(mutex);
}

// Mappings take no fallback: the second create returns the same section with ERROR_ALREADY_EXISTS,
// and a write through one view shows in the other.
TEST_F(SecuredObjectTest, ExistingMappingIsReturnedWithAlreadyExists) {
  HANDLE first =
      factory_.CreateSecuredFileMapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, 8192, u"Local\\mapping", FALSE);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  HANDLE second =
      factory_.CreateSecuredFileMapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, 8192, u"Local\\mapping", FALSE);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  auto* a = static_cast<int*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* b = static_cast<int*>(MapViewOfFile(second, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  a[100] = 0x5EC;
  EXPECT_EQ(b[100], 0x5EC) << "one mapping";
  UnmapViewOfFile(a);
  UnmapViewOfFile(b);
  SetLastError(0);
  // A zero-size mapping backed by the paging file is refused: null, with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(factory_.CreateSecuredFileMapping(INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, 0, u"empty", FALSE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(first);
  CloseHandle(second);
}

// Drops supplementary groups, then the gid, then the uid to 65534; setuid must come last because
// once it succeeds the process can no longer change its groups or gid.
bool become_nobody() { return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0; }

// A child process that sets something up, reports whether it worked, and then
// holds on until it is released (exits) or killed.
class HoldingChild {
 public:
  // Two pipes: after setup the child writes one byte, 'y' or 'n', on ready, and the parent blocks
  // reading it, then keeps hold's write end. The child blocks reading hold until that end is
  // closed and the read sees end of file. If a pipe cannot be made, the object keeps pid -1 and
  // ready false.
  explicit HoldingChild(const std::function<bool()>& setup) {
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(hold[1]);
      const char ok = setup() ? 'y' : 'n';
      (void)!write(ready[1], &ok, 1);
      char ignored;
      (void)!read(hold[0], &ignored, 1);  // returns when the parent closes its end
      // _exit skips the atexit handlers and stdio flushing the child inherited through fork.
      _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    char ok = 0;
    // read returns 0 if the child ends without writing, so ready_ is false then.
    ready_ = read(ready[0], &ok, 1) == 1 && ok == 'y';
    close(ready[0]);
    hold_ = hold[1];
  }
  ~HoldingChild() { release(); }
  bool ready() const { return ready_; }
  // Closing hold_ lets the child's read return so it exits, and waitpid reaps it; pid_ -1 then
  // makes later calls, the destructor's included, do nothing.
  void release() {
    if (pid_ <= 0) return;
    close(hold_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // SIGKILL ends the child without its normal exit path, so the test sees what a crashed creator
  // leaves behind; the child is reaped before the pipe end is closed.
  void kill_now() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(hold_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  bool ready_ = false;
};

// The size query with no buffer fails either way: ERROR_INSUFFICIENT_BUFFER means the handle may
// read the DACL, ERROR_ACCESS_DENIED means it may not. Handles from a create have that right,
// handles from the fallback open do not.
bool has_read_control(HANDLE h) {
  DWORD needed = 0;
  return !GetKernelObjectSecurity(h, DACL_SECURITY_INFORMATION, nullptr, 0, &needed) &&
         GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

// Root creates the objects; a child switched to uid 65534 is refused by a plain CreateEventW with
// ERROR_ACCESS_DENIED, but gets the event through the factory's fallback and can set it. Exit
// codes 10, 1, 2 and 3 tell which step failed.
TEST_F(SecuredObjectTest, AnotherAccountOpensRootsObjectsThroughTheFallback) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to a second account";
  // Mode 0755 lets the other account read and traverse the temporary machine directory.
  ASSERT_EQ(chmod(machine_.path().c_str(), 0755), 0);
  HANDLE event = factory_.CreateSecuredEvent(TRUE, FALSE, u"Global\\shared-event", FALSE);
  HANDLE mutex = factory_.CreateSecuredMutex(FALSE, u"Global\\shared-mutex", FALSE);
  ASSERT_NE(event, nullptr);
  ASSERT_NE(mutex, nullptr);
  auto other = plat::testing::run_in_child([] {
    if (!become_nobody()) return 10;
    SecuredObjectFactory factory;
    SetLastError(0);
    if (CreateEventW(nullptr, TRUE, FALSE, u"Global\\shared-event") || GetLastError() != ERROR_ACCESS_DENIED)
      return 1;
    HANDLE e = factory.CreateSecuredEvent(TRUE, FALSE, u"Global\\shared-event", FALSE);
    if (!e || !SetEvent(e)) return 2;
    HANDLE m = factory.CreateSecuredMutex(FALSE, u"Global\\shared-mutex", FALSE);
    if (!m) return 3;
    return 0;
  });
  EXPECT_TRUE(other.exited);
  EXPECT_EQ(other.exit_code, 0);
  CloseHandle(event);
  CloseHandle(mutex);
}

// The reverse case: a held child under uid 65534 creates the event, and root's create on that name
// ends in the fallback open, shown by the missing read-control right.
TEST_F(SecuredObjectTest, RootOpensAnotherAccountsObjectThroughTheFallback) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to a second account";
  ASSERT_EQ(chmod(machine_.path().c_str(), 0755), 0);
  // The machine's object directory is made by the first (root) user of the
  // namespace, as on an installed machine.
  CloseHandle(factory_.CreateSecuredMutex(FALSE, u"Global\\setup", FALSE));
  HoldingChild nobody([] {
    SecuredObjectFactory factory;
    return become_nobody() && factory.CreateSecuredEvent(TRUE, FALSE, u"Global\\nobody-event", FALSE) != nullptr;
  });
  ASSERT_TRUE(nobody.ready());
  HANDLE opened = factory_.CreateSecuredEvent(TRUE, FALSE, u"Global\\nobody-event", FALSE);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(has_read_control(opened)) << "opened, not created";
  EXPECT_TRUE(SetEvent(opened));
  CloseHandle(opened);
}

// While the creator lives, a second create opens its event; once it is killed the name is free, so
// a create makes a fresh object with full rights and the mutex name no longer resolves.
TEST_F(SecuredObjectTest, KilledCreatorLeavesNothingBehind) {
  HoldingChild creator([] {
    SecuredObjectFactory factory;
    return factory.CreateSecuredEvent(TRUE, FALSE, u"Global\\crash", FALSE) != nullptr &&
           factory.CreateSecuredMutex(TRUE, u"Global\\crash-mutex", FALSE) != nullptr;
  });
  ASSERT_TRUE(creator.ready());
  HANDLE while_alive = factory_.CreateSecuredEvent(TRUE, FALSE, u"Global\\crash", FALSE);
  ASSERT_NE(while_alive, nullptr);
  EXPECT_FALSE(has_read_control(while_alive));
  CloseHandle(while_alive);
  creator.kill_now();
  HANDLE after = factory_.CreateSecuredEvent(TRUE, FALSE, u"Global\\crash", FALSE);
  ASSERT_NE(after, nullptr);
  EXPECT_TRUE(has_read_control(after)) << "created anew";
  SetLastError(0);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\crash-mutex"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  CloseHandle(after);
}

}  // namespace
