/*
 * Exercises the registry API through a fresh TempMachineRoot for each test, opening and creating
 * keys under HKEY_LOCAL_MACHINE with the regtest helpers create, set and get, whose Key wrapper
 * closes each handle at the end of its scope. The tests check that values round-trip byte for
 * byte. They check that queries and enumeration report sizes and never write into a short buffer,
 * and that names compare without case but keep their first spelling. They also cover the limits
 * and access rights that are enforced, and how deleted, closed and other-machine handles behave.
 */
#include <gtest/gtest.h>
#include <winreg.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plat/registry/batch.h"
#include "plat/testing/temp_machine_root.h"
#include "registry_test_util.h"

using namespace regtest;

namespace {

// gtest builds a new fixture for every test, so each test body runs against its own root_ and sees
// none of the keys an earlier test made.
class RegistryApi : public ::testing::Test {
 protected:
  // While this object lives, HKEY_LOCAL_MACHINE resolves to its directory; the last test nests a
  // second one to show the switch.
  plat::testing::TempMachineRoot root_;
};

// One row of the round-trip table: the name given to set, the type number, and the exact bytes
// expected back from get.
struct StoredValue {
  const char16_t* name;
  DWORD type;
  std::vector<BYTE> data;
};

TEST_F(RegistryApi, ValuesKeepTheirTypeAndExactBytes) {
  // The rows cover strings with and without a terminator, an odd byte count under a string type,
  // empty and zero-filled binary data, an arbitrary type number and the empty name. The store must
  // keep each as given, without padding or checking the data against its type.
  const std::vector<StoredValue> cases = {
      {u"Terminated", REG_SZ, bytes_of(u"abc", true)},
      {u"Unterminated", REG_SZ, bytes_of(u"abc", false)},
      {u"Odd", REG_EXPAND_SZ, {0x61, 0x00, 0x62}},
      {u"Empty", REG_BINARY, {}},
      {u"Zeros", REG_BINARY, {0, 0, 0xFF, 0}},
      {u"Dword", REG_DWORD, dword_bytes(0xDEADBEEF)},
      {u"Qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"Multi", REG_MULTI_SZ, {0x61, 0, 0, 0, 0x62, 0, 0, 0, 0, 0}},
      {u"Odd type", 0x12345, {9}},
      {u"", REG_SZ, bytes_of(u"default", true)},
  };
  Key key;
  ASSERT_EQ(create(u"Software\\Test", key), ERROR_SUCCESS);
  // Every value is written before any is read, so each read also shows that later writes left
  // earlier values alone.
  for (const auto& c : cases) ASSERT_EQ(set(key.get(), c.name, c.type, c.data), ERROR_SUCCESS);
  for (const auto& c : cases) {
    // get sizes the buffer from a first query, so r.data has exactly the stored length: 8 bytes
    // for Terminated ((3 + 1) × 2) and 6 for Unterminated.
    const Read r = get(key.get(), c.name);
    EXPECT_EQ(r.result, ERROR_SUCCESS);
    EXPECT_EQ(r.type, c.type);
    EXPECT_EQ(r.data, c.data);
  }
  // The null name and the empty name are the same default value.
  EXPECT_EQ(get(key.get(), nullptr).data, bytes_of(u"default", true));
}

// Covers a size-only query, a buffer that is too small, an exact buffer and a missing value,
// checking what each call leaves in type, size and the caller's bytes.
TEST_F(RegistryApi, QueryReportsSizesAndNeverWritesPartially) {
  Key key;
  ASSERT_EQ(create(u"Software\\Test", key), ERROR_SUCCESS);
  const std::vector<BYTE> eight = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(set(key.get(), u"Eight", REG_BINARY, eight), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  // With no data pointer the call only reports the stored length, 8, and the type.
  EXPECT_EQ(RegQueryValueExW(key.get(), u"Eight", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(type, REG_BINARY);

  BYTE small[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  size = sizeof small;
  type = 0;
  // A 4-byte buffer for 8 bytes of data gives ERROR_MORE_DATA and still reports 8 and the type;
  // the 0xAA fill shows that not even the first 4 bytes were copied.
  EXPECT_EQ(RegQueryValueExW(key.get(), u"Eight", nullptr, &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(type, REG_BINARY);
  for (BYTE b : small) EXPECT_EQ(b, 0xAA);

  BYTE exact[8] = {};
  size = sizeof exact;
  // Type may be null when only the data is wanted, and a buffer of exactly the stored size
  // succeeds.
  EXPECT_EQ(RegQueryValueExW(key.get(), u"Eight", nullptr, nullptr, exact, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::vector<BYTE>(exact, exact + 8), eight);

  // A data buffer with no size pointer is rejected, while passing neither pointer only checks that
  // the value exists.
  EXPECT_EQ(RegQueryValueExW(key.get(), u"Eight", nullptr, nullptr, exact, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueExW(key.get(), u"Eight", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);

  // 77 is a sentinel: a lookup that fails must leave *size untouched.
  size = 77;
  EXPECT_EQ(RegQueryValueExW(key.get(), u"Missing", nullptr, &type, exact, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(size, 77u);
}

// Names match without case, including an accented capital against its lower-case form, yet
// enumeration returns the spelling from the first write.
TEST_F(RegistryApi, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
  Key key;
  ASSERT_EQ(create(u"Software\\MixedCase\\\u00C4rger", key), ERROR_SUCCESS);
  ASSERT_EQ(set(key.get(), u"Value", REG_DWORD, dword_bytes(1)), ERROR_SUCCESS);
  // VALUE matches Value, so this overwrites the same value with 2 instead of adding a second one.
  ASSERT_EQ(set(key.get(), u"VALUE", REG_DWORD, dword_bytes(2)), ERROR_SUCCESS);

  Key other;
  // Every component of the path is spelled in a different case from the create call, and the open
  // still reaches the same key.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\mixedcase\\\u00E4RGER", 0, KEY_READ, other.out()),
            ERROR_SUCCESS);
  EXPECT_EQ(get(other.get(), u"vAlUe").data, dword_bytes(2));

  WCHAR name[64];
  DWORD chars = 64;
  // chars goes in as the buffer size in characters and comes back as the name's length, so
  // std::u16string(name, chars) is exactly the stored name.
  EXPECT_EQ(RegEnumValueW(other.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, chars), u"Value");
  chars = 64;
  // Index 1 is already past the end, which shows that the two writes left a single value.
  EXPECT_EQ(RegEnumValueW(other.get(), 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  Key parent;
  // Opening Software in lower case and listing its first subkey returns MixedCase as first
  // created, so key names keep their spelling too.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software", 0, KEY_READ, parent.out()), ERROR_SUCCESS);
  chars = 64;
  EXPECT_EQ(RegEnumKeyExW(parent.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, chars), u"MixedCase");
}

TEST_F(RegistryApi, MissingKeysAndValuesAreNotFound) {
  Key key;
  // Nothing exists yet, and looking does not create the store.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software", 0, KEY_READ, key.out()), ERROR_FILE_NOT_FOUND);
  // A failed open leaves the output handle null, so the Key wrapper has nothing to close.
  EXPECT_EQ(key.get(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(plat::registry::database_path()));

  // Once the store and one key exist, an absent key or value still gives ERROR_FILE_NOT_FOUND from
  // open, query, value delete and key delete alike.
  ASSERT_EQ(create(u"Software\\Present", key), ERROR_SUCCESS);
  Key missing;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Absent", 0, KEY_READ, missing.out()), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(get(key.get(), u"Nothing").result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValueW(key.get(), u"Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Absent"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryApi, LimitsOnNamesAndSizes) {
  Key key;
  ASSERT_EQ(create(u"Software", key), ERROR_SUCCESS);
  // The pairs sit on each side of a limit: subkey names of 255 and 256 characters, value names of
  // 16383 and 16384, and data of kMaxValueBytes and one byte more.
  const std::u16string name255(255, u'k'), name256(256, u'k');
  const std::u16string value16383(16383, u'v'), value16384(16384, u'v');
  const std::vector<BYTE> max_data(kMaxValueBytes, 7), over_data(kMaxValueBytes + 1, 7);
  struct Case {
    std::u16string subkey;
    LONG expected;
  };
  // An empty component (a doubled backslash) and a leading backslash are rejected, while a single
  // trailing backslash is accepted.
  for (const Case& c : std::vector<Case>{{name255, ERROR_SUCCESS},
                                         {name256, ERROR_INVALID_PARAMETER},
                                         {u"a\\\\b", ERROR_INVALID_PARAMETER},
                                         {u"\\a", ERROR_INVALID_PARAMETER},
                                         {u"trailing\\", ERROR_SUCCESS}}) {
    // A fresh Key per row closes each successful create before the next row, and a failed create
    // leaves it null.
    Key sub;
    EXPECT_EQ(RegCreateKeyExW(key.get(), c.subkey.c_str(), 0, nullptr, 0, KEY_READ, nullptr, sub.out(), nullptr),
              c.expected);
  }
  EXPECT_EQ(set(key.get(), value16383.c_str(), REG_DWORD, dword_bytes(1)), ERROR_SUCCESS);
  EXPECT_EQ(set(key.get(), value16384.c_str(), REG_DWORD, dword_bytes(1)), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(set(key.get(), u"Big", REG_BINARY, max_data), ERROR_SUCCESS);
  // An oversized write is refused without storing anything; the read of Bigger below confirms it.
  EXPECT_EQ(set(key.get(), u"Bigger", REG_BINARY, over_data), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(get(key.get(), u"Big").data.size(), kMaxValueBytes);
  EXPECT_EQ(get(key.get(), u"Bigger").result, ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryApi, HandlesOnlyDoWhatTheyWereOpenedFor) {
  Key setup;
  ASSERT_EQ(create(u"Software\\Rights", setup), ERROR_SUCCESS);
  ASSERT_EQ(set(setup.get(), u"V", REG_DWORD, dword_bytes(1)), ERROR_SUCCESS);
  struct Case {
    REGSAM access;
    LONG query, set_value, delete_value, enum_keys;
  };
  // Each row gives the expected results of a query, a set, a delete and a subkey listing for one
  // access mask. Where listing is allowed it gives ERROR_NO_MORE_ITEMS, because Rights has no
  // subkeys.
  const Case cases[] = {
      {KEY_READ, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_NO_MORE_ITEMS},
      {KEY_WRITE, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
      {KEY_SET_VALUE, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
      {KEY_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_NO_MORE_ITEMS},
  };
  for (const Case& c : cases) {
    // The access mask is printed with any failure, so the failing row can be identified.
    SCOPED_TRACE(c.access);
    Key key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Rights", 0, c.access, key.out()), ERROR_SUCCESS);
    DWORD size = 0;
    // Only the size is requested, so this checks the right to read without needing a buffer.
    EXPECT_EQ(RegQueryValueExW(key.get(), u"V", nullptr, nullptr, nullptr, &size), c.query);
    EXPECT_EQ(set(key.get(), u"W", REG_DWORD, dword_bytes(2)), c.set_value);
    // The delete runs after the set on the same name W. With write rights it finds the value just
    // written and succeeds, so the next row starts without W.
    EXPECT_EQ(RegDeleteValueW(key.get(), u"W"), c.delete_value);
    WCHAR name[8];
    DWORD chars = 8;
    EXPECT_EQ(RegEnumKeyExW(key.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr), c.enum_keys);
  }
}

TEST_F(RegistryApi, KeysWithSubkeysCannotBeDeletedAndDeletedKeysSaySo) {
  Key parent, child;
  ASSERT_EQ(create(u"Software\\Parent", parent), ERROR_SUCCESS);
  ASSERT_EQ(create(u"Software\\Parent\\Child", child), ERROR_SUCCESS);
  ASSERT_EQ(set(child.get(), u"V", REG_DWORD, dword_bytes(1)), ERROR_SUCCESS);
  // A key that still has a subkey cannot be deleted, and the refusal is ERROR_ACCESS_DENIED.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Parent"), ERROR_ACCESS_DENIED);
  // The subkey is named relative to an open parent handle and in a different case.
  EXPECT_EQ(RegDeleteKeyW(parent.get(), u"child"), ERROR_SUCCESS);
  // child stays open but now refers to a deleted key, so reads and writes through it give
  // ERROR_KEY_DELETED rather than not-found.
  EXPECT_EQ(get(child.get(), u"V").result, ERROR_KEY_DELETED);
  EXPECT_EQ(set(child.get(), u"V", REG_DWORD, dword_bytes(1)), ERROR_KEY_DELETED);
  // With the child gone, the parent has no subkeys left and can be deleted.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Software\\Parent"), ERROR_SUCCESS);

  // A key of the same name created again is a new key: the old handle stays dead.
  Key again;
  ASSERT_EQ(create(u"Software\\Parent\\Child", again), ERROR_SUCCESS);
  ASSERT_EQ(set(again.get(), u"V", REG_DWORD, dword_bytes(2)), ERROR_SUCCESS);
  EXPECT_EQ(get(child.get(), u"V").result, ERROR_KEY_DELETED);
}

TEST_F(RegistryApi, ClosingTakesEachHandleExactlyOnce) {
  Key key;
  ASSERT_EQ(create(u"Software", key), ERROR_SUCCESS);
  // release() hands the handle to the test, so the Key destructor will not close it again.
  const HKEY h = key.release();
  EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
  // Once closed, the handle value is invalid for a second close and for any other use.
  EXPECT_EQ(RegCloseKey(h), ERROR_INVALID_HANDLE);
  EXPECT_EQ(get(h, u"V").result, ERROR_INVALID_HANDLE);
  // Closing the predefined root handle is accepted.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  const HKEY current_user = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(INT32_MIN + 1)));
  Key none;
  // Opening under the handle held in current_user is refused with ERROR_INVALID_HANDLE.
  EXPECT_EQ(RegOpenKeyExW(current_user, u"Software", 0, KEY_READ, none.out()), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryApi, CreateReportsDispositionAndMakesParents) {
  Key a, b, middle;
  DWORD disposition = 0;
  // One call creates One, Two and Three and reports REG_CREATED_NEW_KEY; the same path in lower
  // case then reports REG_OPENED_EXISTING_KEY.
  ASSERT_EQ(create(u"Software\\One\\Two\\Three", a, KEY_READ, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  ASSERT_EQ(create(u"software\\one\\two\\three", b, KEY_READ, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  // The intermediate key made along the way exists in its own right and can be opened.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\One\\Two", 0, KEY_READ, middle.out()), ERROR_SUCCESS);
  // A handle opened for reading cannot create below itself.
  Key denied;
  EXPECT_EQ(RegCreateKeyExW(middle.get(), u"New", 0, nullptr, 0, KEY_READ, nullptr, denied.out(), nullptr),
            ERROR_ACCESS_DENIED);
}

TEST_F(RegistryApi, EnumerationIsOrderedAndChecksBuffers) {
  // The subkeys are created in the order b, A, C.
  for (const char16_t* name : {u"Software\\List\\b", u"Software\\List\\A", u"Software\\List\\C"}) {
    Key k;
    ASSERT_EQ(create(name, k), ERROR_SUCCESS);
  }
  Key list;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\List", 0, KEY_READ, list.out()), ERROR_SUCCESS);
  std::vector<std::u16string> names;
  WCHAR name[16];
  for (DWORD i = 0;; ++i) {
    DWORD chars = 16;
    const LONG r = RegEnumKeyExW(list.get(), i, name, &chars, nullptr, nullptr, nullptr, nullptr);
    if (r == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(r, ERROR_SUCCESS);
    names.emplace_back(name, chars);
  }
  // The subkeys come back sorted without case as A, b, C, not in creation order. Sorting by raw
  // code units would give A, C, b.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"b", u"C"}));
  DWORD chars = 1;  // no room for the terminator
  // The one-character name A does not fit in a one-character buffer, so the call gives
  // ERROR_MORE_DATA.
  EXPECT_EQ(RegEnumKeyExW(list.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  Key values;
  // Creating an existing path opens it, here with KEY_ALL_ACCESS so that values can be set.
  ASSERT_EQ(create(u"Software\\List", values), ERROR_SUCCESS);
  ASSERT_EQ(set(values.get(), u"Long", REG_BINARY, {1, 2, 3, 4, 5, 6}), ERROR_SUCCESS);
  BYTE data[2] = {0xAA, 0xAA};
  DWORD size = 2, type = 0;
  chars = 16;
  // A 6-byte value enumerated into a 2-byte buffer gives ERROR_MORE_DATA with size 6 and the type,
  // and like a query it leaves the buffer untouched.
  EXPECT_EQ(RegEnumValueW(values.get(), 0, name, &chars, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(data[0], 0xAA);
}

TEST_F(RegistryApi, HandlesStayWithTheMachineTheyWereOpenedOn) {
  Key first;
  ASSERT_EQ(create(u"Software\\Machine", first), ERROR_SUCCESS);
  ASSERT_EQ(set(first.get(), u"Which", REG_DWORD, dword_bytes(1)), ERROR_SUCCESS);
  {
    // While this inner root lives, HKEY_LOCAL_MACHINE resolves to a new, empty machine.
    plat::testing::TempMachineRoot second;
    Key other;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Machine", 0, KEY_READ, other.out()),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(create(u"Software\\Machine", other), ERROR_SUCCESS);
    ASSERT_EQ(set(other.get(), u"Which", REG_DWORD, dword_bytes(2)), ERROR_SUCCESS);
    // The handle opened on the first machine still reads its own 1, not the 2 written on the
    // second.
    EXPECT_EQ(get(first.get(), u"Which").data, dword_bytes(1));
  }
  Key again;
  // After the inner root is destroyed, new opens resolve to the first machine again, with its
  // value unchanged.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Machine", 0, KEY_READ, again.out()), ERROR_SUCCESS);
  EXPECT_EQ(get(again.get(), u"Which").data, dword_bytes(1));
}

}  // namespace
