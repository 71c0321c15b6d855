// Named objects against a temporary machine: one namespace for every process,
// lifetime bound to the holders, the DACL checked on create and open.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "memoryapi.h"
#include "plat/kernel/acl_rules.h"
#include "plat/kernel/error_codes.h"
#include "plat/testing/child_process.h"
#include "plat/testing/temp_machine_root.h"
#include "synchapi.h"
#include "winerror.h"

namespace {

using plat::kernel::AceEntry;
using plat::kernel::build_acl;
using plat::kernel::world_sid;
using plat::testing::run_in_child;

constexpr DWORD kAlreadyExists = ERROR_ALREADY_EXISTS;

// A descriptor in absolute form around an ACL it owns.
struct Descriptor {
  // The ACL is built in the initializer list before sd.Dacl points into its bytes. attributes
  // holds the address of this object's sd, so a copy would still point at the original's
  // descriptor, and each Descriptor is therefore used where it is built.
  explicit Descriptor(std::span<const AceEntry> entries) : acl(build_acl(entries)) {
    sd.Revision = SECURITY_DESCRIPTOR_REVISION;
    sd.Control = SE_DACL_PRESENT;
    sd.Dacl = reinterpret_cast<PACL>(acl.data());
    attributes = {sizeof(SECURITY_ATTRIBUTES), &sd, FALSE};
  }
  std::vector<std::uint8_t> acl;
  SECURITY_DESCRIPTOR sd{};
  SECURITY_ATTRIBUTES attributes{};
};

// The deny entry comes first, so World gets every right except WRITE_DAC and WRITE_OWNER. A
// request that includes either of those is refused.
const AceEntry kOpenEntries[] = {{ACCESS_DENIED_ACE_TYPE, WRITE_DAC | WRITE_OWNER, world_sid()},
                                {ACCESS_ALLOWED_ACE_TYPE, GENERIC_ALL, world_sid()}};

// Each test gets a fresh TempMachineRoot. Its objects directory holds one file per live named
// object with an "o-" prefix, for example o-stale for "stale", and object_files counts those
// files.
class NamedObjectTest : public ::testing::Test {
 protected:
  std::size_t object_files() const {
    std::size_t n = 0;
    // The error_code overload counts a missing objects directory as zero files instead of
    // throwing.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(machine_.path() / "objects", ec)) {
      if (entry.path().filename().string().starts_with("o-")) ++n;
    }
    return n;
  }
  plat::testing::TempMachineRoot machine_;
};

TEST_F(NamedObjectTest, PrefixedAndPlainNamesAreOneObject) {
  HANDLE first = CreateMutexW(nullptr, FALSE, u"Global\\eCw3S3K0nWB6Uvodyl");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  for (const char16_t* name : {u"Global\\eCw3S3K0nWB6Uvodyl", u"Local\\eCw3S3K0nWB6Uvodyl", u"eCw3S3K0nWB6Uvodyl"}) {
    SetLastError(0);
    HANDLE again = CreateMutexW(nullptr, FALSE, name);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), kAlreadyExists);
    EXPECT_NE(again, first);
    EXPECT_TRUE(CloseHandle(again));
  }
  SetLastError(0);
  EXPECT_EQ(CreateEventW(nullptr, FALSE, FALSE, u"eCw3S3K0nWB6Uvodyl"), nullptr) << "a name of another type";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(first));
  // A second close of the same handle fails with ERROR_INVALID_HANDLE.
  EXPECT_FALSE(CloseHandle(first));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(NamedObjectTest, ObjectLivesUntilItsLastHandleCloses) {
  HANDLE a = CreateMutexW(nullptr, FALSE, u"gone");
  HANDLE b = OpenMutexW(SYNCHRONIZE, FALSE, u"gone");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The two handles share one file.
  EXPECT_EQ(object_files(), 1u);
  ASSERT_TRUE(CloseHandle(a));
  HANDLE c = OpenMutexW(SYNCHRONIZE, FALSE, u"gone");
  EXPECT_NE(c, nullptr) << "b still holds it";
  ASSERT_TRUE(CloseHandle(b));
  ASSERT_TRUE(CloseHandle(c));
  // The file goes away with the last close, so a later open finds nothing and reports
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(object_files(), 0u);
  SetLastError(0);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"gone"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(NamedObjectTest, FileNobodyHoldsCountsAsAbsent) {
  HANDLE a = CreateMutexW(nullptr, FALSE, u"stale");
  ASSERT_NE(a, nullptr);
  // Keep a copy of the file as a killed holder would have left it.
  const auto objects = machine_.path() / "objects";
  const auto file = objects / "o-stale";
  // The copy is taken while a still holds the object and is moved back after the close. The file
  // then exists, but no process holds it.
  std::filesystem::copy_file(file, objects / "copy");
  CloseHandle(a);
  std::filesystem::rename(objects / "copy", file);
  SetLastError(0);
  // Such an unheld file counts as absent for an open.
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"stale"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Garbage in a leftover file does not block a create: the call makes a new object and does not
  // report ERROR_ALREADY_EXISTS.
  std::ofstream(file) << "garbage left by a crash";
  SetLastError(0);
  HANDLE b = CreateMutexW(nullptr, FALSE, u"stale");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(GetLastError(), kAlreadyExists);
  CloseHandle(b);
}

TEST_F(NamedObjectTest, BadNamesAndDescriptorsAreRefused) {
  struct Case {
    const char16_t* name;
    DWORD error;
  };
  // A second backslash after the prefix and an empty name after the prefix are refused with
  // different errors.
  const Case cases[] = {{u"Global\\a\\b", ERROR_BAD_PATHNAME}, {u"Local\\", ERROR_INVALID_NAME}};
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  Descriptor bad(kOpenEntries);
  bad.acl[0] = 9;  // unknown ACL revision
  SetLastError(0);
  EXPECT_EQ(CreateEventW(&bad.attributes, FALSE, FALSE, u"bad-sd"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SECURITY_DESCR));
}

TEST_F(NamedObjectTest, MutexReleaseNeedsOwnership) {
  HANDLE owned = CreateMutexW(nullptr, TRUE, u"owned");
  ASSERT_NE(owned, nullptr);
  HANDLE second = CreateMutexW(nullptr, TRUE, u"owned");  // existed: no ownership taken
  ASSERT_NE(second, nullptr);
  // Only the creating handle took ownership. After its one release the count is zero, so a release
  // through the second handle fails with ERROR_NOT_OWNER.
  EXPECT_TRUE(ReleaseMutex(owned));
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(second));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  // An unnamed mutex created unowned cannot be released either.
  HANDLE unowned = CreateMutexW(nullptr, FALSE, nullptr);
  ASSERT_NE(unowned, nullptr);
  EXPECT_FALSE(ReleaseMutex(unowned));
  SetLastError(0);
  EXPECT_FALSE(ReleaseMutex(nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  for (HANDLE h : {owned, second, unowned}) CloseHandle(h);
}

TEST_F(NamedObjectTest, EventStateChangeNeedsModifyRight) {
  Descriptor open(kOpenEntries);
  // The creator's handle on this DACL holds EVENT_MODIFY_STATE, so it can set and reset the event.
  HANDLE event = CreateEventW(&open.attributes, TRUE, FALSE, u"event");
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(SetEvent(event));
  EXPECT_TRUE(ResetEvent(event));
  // A handle opened for SYNCHRONIZE alone lacks EVENT_MODIFY_STATE, so SetEvent through it fails
  // with ERROR_ACCESS_DENIED.
  HANDLE sync_only = OpenEventW(SYNCHRONIZE, FALSE, u"event");
  ASSERT_NE(sync_only, nullptr);
  SetLastError(0);
  EXPECT_FALSE(SetEvent(sync_only));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"event"), nullptr) << "WRITE_DAC is denied to World";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"event"), nullptr) << "create opens with all access";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  CloseHandle(sync_only);
  CloseHandle(event);
}

TEST_F(NamedObjectTest, FileMappingIsSharedBetweenProcesses) {
  // A 100000-byte mapping with no file behind it (INVALID_HANDLE_VALUE), named Global\shared so
  // that another process can open it.
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 100000, u"Global\\shared");
  ASSERT_NE(mapping, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  const auto child = run_in_child([] {
    SetLastError(0);
    // The child's create finds the existing object, so the parent's 100000 bytes still apply
    // despite the child asking for 4096.
    HANDLE again = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, u"Global\\shared");
    if (!again || GetLastError() != ERROR_ALREADY_EXISTS) return 1;
    // Offset 65536 is an accepted view alignment where 4096 is not (see
    // FileMappingArgumentsAreChecked). A size of 0 maps up to the end of the mapping.
    auto* mine = static_cast<char*>(MapViewOfFile(again, FILE_MAP_WRITE, 0, 65536, 0));
    if (!mine) return 2;
    std::strcpy(mine, "from the child");
    return UnmapViewOfFile(mine) ? 0 : 3;
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_code, 0);
  // The parent reads the child's string through its own view at the same offset, which shows both
  // views share the same pages.
  EXPECT_STREQ(view + 65536, "from the child");
  EXPECT_TRUE(UnmapViewOfFile(view));
  SetLastError(0);
  // Unmapping the same address a second time fails with ERROR_INVALID_ADDRESS.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
  CloseHandle(mapping);
}

TEST_F(NamedObjectTest, FileMappingArgumentsAreChecked) {
  struct Case {
    const char* what;
    DWORD protect, high, low;
    DWORD error;
  };
  // A zero size and a protection value the call does not accept are both argument errors.
  const Case cases[] = {{"zero size", PAGE_READWRITE, 0, 0, ERROR_INVALID_PARAMETER},
                        {"executable protection", 0x40, 0, 4096, ERROR_INVALID_PARAMETER}};
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, c.protect, c.high, c.low, u"args"), nullptr)
        << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  HANDLE read_only = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 4096, nullptr);
  ASSERT_NE(read_only, nullptr);
  SetLastError(0);
  // A read-only mapping cannot be viewed for writing.
  EXPECT_EQ(MapViewOfFile(read_only, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  SetLastError(0);
  // A view offset of 4096 is refused with ERROR_MAPPED_ALIGNMENT.
  EXPECT_EQ(MapViewOfFile(read_only, FILE_MAP_READ, 0, 4096, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MAPPED_ALIGNMENT));
  SetLastError(0);
  // A view longer than the 4096-byte mapping is refused.
  EXPECT_EQ(MapViewOfFile(read_only, FILE_MAP_READ, 0, 0, 4097), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A size of 0 maps the whole object.
  void* view = MapViewOfFile(read_only, FILE_MAP_READ, 0, 0, 0);
  ASSERT_NE(view, nullptr);
  CloseHandle(read_only);
  // Byte 4095, the last byte of the mapping, still reads as zero after the handle is closed.
  EXPECT_EQ(static_cast<const char*>(view)[4095], 0) << "the view outlives the handle";
  EXPECT_TRUE(UnmapViewOfFile(view));
}

// The applet's single-instance guard: create, look at the last error, and on
// the way out release (not owned, ignored) and close.
TEST_F(NamedObjectTest, SingleInstanceGuardAcrossProcesses) {
  auto start_instance = [] {
    SetLastError(0);
    HANDLE guard = CreateMutexW(nullptr, FALSE, u"Global\\eCw3S3K0nWB6Uvodyl");
    // A handle together with ERROR_ALREADY_EXISTS means another instance holds the name. Clearing
    // the error first keeps a stale value from looking like that.
    const bool first = guard != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
    return std::pair{guard, first};
  };
  auto [guard, first] = start_instance();
  ASSERT_TRUE(first);
  auto second = run_in_child([&] {
    auto [h, is_first] = start_instance();
    return h != nullptr && !is_first ? 0 : 1;
  });
  EXPECT_EQ(second.exit_code, 0) << "a second process sees the first";
  ReleaseMutex(guard);
  CloseHandle(guard);
  auto after_close = run_in_child([&] { return start_instance().second ? 0 : 1; });
  EXPECT_EQ(after_close.exit_code, 0) << "after the first closed, a new start is first";
  // A first instance that exits without closing: its end releases the guard.
  auto exits_holding = run_in_child([&] { return start_instance().second ? 0 : 1; });
  EXPECT_EQ(exits_holding.exit_code, 0);
  // The parent's start is first again, so the child's exit without a close released its hold on
  // the object.
  EXPECT_TRUE(start_instance().second);
}

// A process killed while it holds an object leaves nothing behind.
TEST_F(NamedObjectTest, KilledCreatorLeavesNoObject) {
  int ready[2];
  // The pipe makes the parent wait until the child has created the event before it checks for it.
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  // The child reports over the pipe and then pauses for ever, so only SIGKILL ends it and none of
  // its own close or exit code runs.
  if (pid == 0) {
    Descriptor open(kOpenEntries);
    HANDLE event = CreateEventW(&open.attributes, TRUE, FALSE, u"Global\\killed");
    const char ok = event ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    for (;;) pause();
  }
  // With the parent's write end closed, read returns 0 instead of blocking if the child dies
  // before writing.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 'y');
  HANDLE seen = OpenEventW(SYNCHRONIZE, FALSE, u"Global\\killed");
  EXPECT_NE(seen, nullptr);
  CloseHandle(seen);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // WIFSIGNALED confirms the child was killed rather than exiting on its own.
  ASSERT_TRUE(WIFSIGNALED(status));
  SetLastError(0);
  // After the kill the name is gone: an open finds nothing, and a create starts a fresh object
  // without ERROR_ALREADY_EXISTS.
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"Global\\killed"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  SetLastError(0);
  HANDLE fresh = CreateEventW(nullptr, TRUE, FALSE, u"Global\\killed");
  EXPECT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  CloseHandle(fresh);
}

TEST_F(NamedObjectTest, WaitsSeeEventStateAcrossProcesses) {
  HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, u"manual");
  HANDLE automatic = CreateEventW(nullptr, FALSE, TRUE, u"automatic");
  ASSERT_NE(manual, nullptr);
  ASSERT_NE(automatic, nullptr);
  // manual starts unsignalled, and a timeout of 0 makes a single look, which gives WAIT_TIMEOUT.
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0) << "created signalled";
  EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT) << "an auto-reset event resets on a wait";
  // The child opens with SYNCHRONIZE and EVENT_MODIFY_STATE, which is enough to set the event. The
  // state lives in the shared object, so the parent's INFINITE wait afterwards returns at once.
  auto setter = run_in_child([] {
    HANDLE e = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, u"manual");
    return e && SetEvent(e) ? 0 : 1;
  });
  ASSERT_EQ(setter.exit_code, 0);
  EXPECT_EQ(WaitForSingleObject(manual, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0) << "a manual-reset event stays signalled";
  ASSERT_TRUE(ResetEvent(manual));
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  // A handle without SYNCHRONIZE cannot be waited on.
  HANDLE no_sync = OpenEventW(EVENT_MODIFY_STATE, FALSE, u"manual");
  ASSERT_NE(no_sync, nullptr);
  SetLastError(0);
  EXPECT_EQ(WaitForSingleObject(no_sync, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  for (HANDLE h : {manual, automatic, no_sync}) CloseHandle(h);
}

TEST_F(NamedObjectTest, MutexOwnershipAcrossProcesses) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Global\\owned-by-wait");
  ASSERT_NE(mutex, nullptr);
  // The first wait takes the mutex. A second wait by the same thread raises the count, so two
  // releases are needed and a third fails.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "the owner may take it again";
  auto other = run_in_child([] {
    HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\owned-by-wait");
    // In the child, another process holds the mutex, so a zero wait times out and ReleaseMutex
    // fails.
    return m && WaitForSingleObject(m, 0) == WAIT_TIMEOUT && !ReleaseMutex(m) ? 0 : 1;
  });
  EXPECT_EQ(other.exit_code, 0) << "another process neither gets nor releases it";
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex));
  // An owner that ends without releasing abandons the mutex to the next waiter.
  auto abandons = run_in_child([] {
    HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\owned-by-wait");
    return m && WaitForSingleObject(m, 0) == WAIT_OBJECT_0 ? 0 : 1;
  });
  ASSERT_EQ(abandons.exit_code, 0);
  // The child took the mutex and exited. The parent's wait therefore finds the owner gone and gets
  // WAIT_ABANDONED while still taking ownership, which the release that follows confirms.
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  CloseHandle(mutex);
}

// Switches the calling (child) process to the unprivileged account.
bool become_nobody() {
  // The order matters: once setuid drops root, setgroups and setgid would no longer be permitted.
  return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

TEST_F(NamedObjectTest, SecondAccountIsCheckedAgainstTheDacl) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to a second account";
  // Mode 0755 on the machine root lets the unprivileged child reach the objects directory below
  // it.
  ASSERT_EQ(chmod(machine_.path().c_str(), 0755), 0);
  Descriptor open(kOpenEntries);
  HANDLE event = CreateEventW(&open.attributes, TRUE, FALSE, u"Global\\secured");
  ASSERT_NE(event, nullptr);
  HANDLE guard = CreateMutexW(nullptr, FALSE, u"Global\\eCw3S3K0nWB6Uvodyl");  // default DACL
  ASSERT_NE(guard, nullptr);

  auto other = run_in_child([] {
    if (!become_nobody()) return 10;
    SetLastError(0);
    // A create asks for all access, which the deny entry refuses. An open for SYNCHRONIZE and
    // EVENT_MODIFY_STATE is allowed and may set the event.
    if (CreateEventW(nullptr, TRUE, FALSE, u"Global\\secured") != nullptr) return 1;
    if (GetLastError() != ERROR_ACCESS_DENIED) return 2;
    HANDLE opened = OpenEventW(SYNCHRONIZE | EVENT_MODIFY_STATE, FALSE, u"Global\\secured");
    if (!opened || !SetEvent(opened)) return 3;
    SetLastError(0);
    // The mutex under the default DACL refuses the second account's create with
    // ERROR_ACCESS_DENIED.
    if (CreateMutexW(nullptr, FALSE, u"Global\\eCw3S3K0nWB6Uvodyl") != nullptr) return 4;
    if (GetLastError() != ERROR_ACCESS_DENIED) return 5;
    // Its own new object, created in the shared directory.
    HANDLE mine = CreateMutexW(nullptr, FALSE, u"Global\\nobody-owns");
    if (!mine || GetLastError() != 0) return 6;
    CloseHandle(mine);
    return 0;
  });
  EXPECT_TRUE(other.exited);
  EXPECT_EQ(other.exit_code, 0);
  SetLastError(0);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, u"Global\\nobody-owns"), nullptr) << "removed at its last close";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  CloseHandle(guard);
  CloseHandle(event);
}

TEST_F(NamedObjectTest, ObjectDirectoryIsOpenToEveryAccount) {
  HANDLE h = CreateMutexW(nullptr, FALSE, u"dir");
  ASSERT_NE(h, nullptr);
  struct stat st {};
  ASSERT_EQ(stat((machine_.path() / "objects").c_str(), &st), 0);
  // The objects directory has mode 01777: every account may create files in it, and the sticky bit
  // lets only a file's owner remove it. Each object file is 0666, so any account can open it.
  EXPECT_EQ(st.st_mode & 07777, 01777u);
  ASSERT_EQ(stat((machine_.path() / "objects" / "o-dir").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u);
  CloseHandle(h);
}

}  // namespace
