/*
 * Tests RegistryKey and LocalMachineKey, holders of one open registry handle, using keys under
 * HKEY_LOCAL_MACHINE alongside a TempMachineRoot. The fixture creates Software\Holder and
 * Software\Other and keeps Holder open in setup_ so put() can write test values; the holders under
 * test open their own handles. Peek exposes the holder's key_ member so tests can see which handle
 * is held and whether a replaced or destroyed one was closed. The ReadDword and ReadString tables
 * check type, size and termination rules value by value.
 */
#include "registry_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "local_machine_key.h"
#include "plat/testing/temp_machine_root.h"

namespace {

// Lets a test see which handle a holder keeps.
template <class Base>
class Peek : public Base {
 public:
  HKEY held() const { return this->key_; }
};

// Lays the UTF-16 text out as raw bytes, two per character, followed by extra_zero_chars zero
// characters: text_bytes(u"abc", 1) gives 8 bytes ending in one zero character, text_bytes(u"abc",
// 0) gives 6 with none.
std::vector<BYTE> text_bytes(std::u16string_view text, std::size_t extra_zero_chars) {
  std::vector<BYTE> out((text.size() + extra_zero_chars) * 2, 0);
  // memcpy is skipped for an empty view.
  if (!text.empty()) std::memcpy(out.data(), text.data(), text.size() * 2);
  return out;
}

class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Holder", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &setup_,
                              nullptr),
              ERROR_SUCCESS);
    HKEY other = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Other", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(other);
  }
  void TearDown() override { RegCloseKey(setup_); }
  void put(const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
    ASSERT_EQ(RegSetValueExW(setup_, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
  }

  plat::testing::TempMachineRoot root_;
  HKEY setup_ = nullptr;
};

// A failed Open keeps the old handle open and held; a successful one closes the old handle before
// holding the new one, so RegCloseKey on the old value then fails with ERROR_INVALID_HANDLE.
TEST_F(RegistryKeyTest, OpenReplacesTheHeldKeyOnlyAfterSuccess) {
  Peek<RegistryKey> key;
  ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, u"Software\\Holder", KEY_READ), ERROR_SUCCESS);
  const HKEY first = key.held();
  EXPECT_EQ(key.Open(HKEY_LOCAL_MACHINE, u"Software\\Missing", KEY_READ), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.held(), first);
  DWORD size = 0;
  // A query on the old handle that answers not-found, rather than invalid-handle, shows the handle
  // still works.
  EXPECT_EQ(RegQueryValueExW(first, u"x", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);  // still open

  ASSERT_EQ(key.Open(HKEY_LOCAL_MACHINE, u"Software\\Other", KEY_READ), ERROR_SUCCESS);
  EXPECT_NE(key.held(), first);
  EXPECT_EQ(RegCloseKey(first), ERROR_INVALID_HANDLE);  // the first was closed by the second open
}

// Close on an empty holder succeeds and can be repeated; after Close the holder keeps null, and
// leaving the inner scope closes the held handle in the destructor.
TEST_F(RegistryKeyTest, CloseIsIdempotentAndDestructionClosesOnce) {
  RegistryKey empty;
  EXPECT_EQ(empty.Close(), ERROR_SUCCESS);
  EXPECT_EQ(empty.Close(), ERROR_SUCCESS);

  HKEY held = nullptr;
  {
    Peek<LocalMachineKey> key;
    ASSERT_EQ(key.Open(u"Software\\Holder", KEY_READ), ERROR_SUCCESS);
    held = key.held();
    ASSERT_NE(held, nullptr);
  }
  EXPECT_EQ(RegCloseKey(held), ERROR_INVALID_HANDLE);

  Peek<LocalMachineKey> closed;
  ASSERT_EQ(closed.Open(u"Software\\Holder", KEY_READ), ERROR_SUCCESS);
  EXPECT_EQ(closed.Close(), ERROR_SUCCESS);
  EXPECT_EQ(closed.held(), nullptr);
  EXPECT_EQ(closed.Close(), ERROR_SUCCESS);
}

TEST_F(RegistryKeyTest, ReadDwordChecksTypeAndSize) {
  // The four bytes 78 56 34 12 read back as 0x12345678 on a little-endian host.
  put(u"Dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12});
  put(u"Text4", REG_SZ, {0x61, 0, 0, 0});
  put(u"Binary8", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8});
  put(u"Short", REG_DWORD, {0x01, 0x02});
  struct Case {
    const char16_t* name;
    LONG result;
    DWORD value;  // starting from 0xAAAAAAAA
  };
  // Four bytes of REG_SZ are still copied into value (0x61) but the wrong type yields
  // ERROR_INVALID_DATA. Eight bytes give ERROR_MORE_DATA and two bytes of REG_DWORD give
  // ERROR_INVALID_DATA, both leaving value untouched.
  const Case cases[] = {
      {u"Dword", ERROR_SUCCESS, 0x12345678},
      {u"Text4", ERROR_INVALID_DATA, 0x00000061},
      {u"Binary8", ERROR_MORE_DATA, 0xAAAAAAAA},
      {u"Short", ERROR_INVALID_DATA, 0xAAAAAAAA},
      {u"Missing", ERROR_FILE_NOT_FOUND, 0xAAAAAAAA},
  };
  LocalMachineKey key;
  ASSERT_EQ(key.Open(u"Software\\Holder", KEY_READ), ERROR_SUCCESS);
  for (const Case& c : cases) {
    DWORD value = 0xAAAAAAAA;
    // The failure message shows only the first four characters of the name; every name in the
    // table has at least four.
    EXPECT_EQ(key.ReadDword(c.name, value), c.result) << std::string(c.name, c.name + 4);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(RegistryKeyTest, WriteDwordCreatesTheValueInAnExistingKey) {
  LocalMachineKey key;
  ASSERT_EQ(key.Open(u"Software\\Holder", KEY_WRITE | KEY_READ), ERROR_SUCCESS);
  EXPECT_EQ(key.WriteDword(u"Fresh", 0xCAFE), ERROR_SUCCESS);
  DWORD value = 0;
  // Reading back "fresh" in lower case finds "Fresh", so value names match without regard to case.
  EXPECT_EQ(key.ReadDword(u"fresh", value), ERROR_SUCCESS);
  EXPECT_EQ(value, 0xCAFEu);
  LocalMachineKey reader;
  ASSERT_EQ(reader.Open(u"Software\\Holder", KEY_READ), ERROR_SUCCESS);
  // A key opened with KEY_READ alone refuses the write.
  EXPECT_EQ(reader.WriteDword(u"Fresh", 1), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryKeyTest, ReadStringChecksTypeAndTermination) {
  put(u"Abc", REG_SZ, text_bytes(u"abc", 1));
  put(u"Expand", REG_EXPAND_SZ, text_bytes(u"%x%", 1));
  put(u"Unterminated", REG_SZ, text_bytes(u"abc", 0));
  put(u"Odd", REG_SZ, {0x61, 0x00, 0x00});
  put(u"Dword", REG_DWORD, {0, 0, 0, 0});
  put(u"Empty", REG_SZ, {});
  struct Case {
    const char16_t* name;
    DWORD capacity;
    LONG result;
    DWORD count;
  };
  // count is in characters and includes the terminator: "abc" needs 4, so capacity 4 succeeds and
  // 3 fails with ERROR_MORE_DATA and count 0. REG_EXPAND_SZ is accepted like REG_SZ; unterminated
  // data, an odd byte count or another type gives ERROR_INVALID_DATA; an empty REG_SZ succeeds
  // with count 0.
  const Case cases[] = {
      {u"Abc", 260, ERROR_SUCCESS, 4},
      {u"Abc", 4, ERROR_SUCCESS, 4},
      {u"Abc", 3, ERROR_MORE_DATA, 0},
      {u"Expand", 260, ERROR_SUCCESS, 4},
      {u"Unterminated", 260, ERROR_INVALID_DATA, 0},
      {u"Odd", 260, ERROR_INVALID_DATA, 0},
      {u"Dword", 260, ERROR_INVALID_DATA, 0},
      {u"Missing", 260, ERROR_FILE_NOT_FOUND, 0},
      {u"Empty", 260, ERROR_SUCCESS, 0},
  };
  LocalMachineKey key;
  ASSERT_EQ(key.Open(u"Software\\Holder", KEY_READ), ERROR_SUCCESS);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + 3) + " capacity " + std::to_string(c.capacity));
    // One guard character past the capacity, set to '#', catches any write beyond the buffer.
    std::vector<WCHAR> buffer(c.capacity + 1, u'#');
    DWORD count = c.capacity;
    EXPECT_EQ(key.ReadString(c.name, buffer.data(), count), c.result);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(buffer[c.capacity], u'#');  // nothing past the buffer
    if (c.result == ERROR_SUCCESS) {
      // On success the buffer holds a terminated string whose length plus one equals count; for
      // empty data count is 0, yet the buffer still starts with a terminator.
      EXPECT_EQ(std::u16string(buffer.data()).size() + 1, c.count == 0 ? 1 : c.count);
    }
  }
  DWORD needed = 0;
  // A null buffer asks for the size: count comes back as the characters needed, 4 for "abc", while
  // a wrong type still gives ERROR_INVALID_DATA and count 0.
  EXPECT_EQ(key.ReadString(u"Abc", nullptr, needed), ERROR_SUCCESS);
  EXPECT_EQ(needed, 4u);
  EXPECT_EQ(key.ReadString(u"Dword", nullptr, needed), ERROR_INVALID_DATA);
  EXPECT_EQ(needed, 0u);
}

}  // namespace
