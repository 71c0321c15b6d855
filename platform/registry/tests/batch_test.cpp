/*
 * Checks write_batch through the public registry calls against a temporary machine root.
 * Operations in one batch apply in order, deleting missing values or keys is not an error, a
 * failing operation rolls back the whole batch and reports its index, and an empty batch leaves no
 * database file behind.
 */
#include "plat/registry/batch.h"

#include <gtest/gtest.h>
#include <winreg.h>

#include <vector>

#include "plat/testing/temp_machine_root.h"
#include "registry_test_util.h"

using namespace regtest;
using plat::registry::Operation;
using plat::registry::write_batch;

namespace {

class Batch : public ::testing::Test {
 protected:
  static LONG open(const char16_t* path, Key& key) {
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key.out());
  }
  plat::testing::TempMachineRoot root_;
};

TEST_F(Batch, AppliesEveryKindOfOperationInOrder) {
  ASSERT_EQ(write_batch(std::vector{
                Operation::set_dword(u"Software\\A\\B", u"Keep", 1),
                Operation::set_dword(u"Software\\A\\BC", u"Sibling", 2),
                Operation::set_dword(u"Software\\A\\B\\Deep", u"Gone", 3),
                Operation::create_key(u"Software\\Empty"),
                Operation::set_value(u"Software\\A", u"", REG_SZ, bytes_of(u"default", true)),
                Operation::set_dword(u"Software\\A", u"Drop", 4),
            }),
            ERROR_SUCCESS);
  // The lower-case tree delete must remove B and its child Deep but not the sibling BC, whose
  // folded path starts with the same bytes; the deletes of missing values and keys must not fail
  // the batch.
  ASSERT_EQ(write_batch(std::vector{
                Operation::delete_key_tree(u"software\\a\\b"),
                Operation::delete_value(u"Software\\A", u"DROP"),
                Operation::delete_value(u"Software\\A", u"NeverThere"),
                Operation::delete_value(u"Software\\Nowhere", u"X"),
                Operation::delete_key_tree(u"Software\\Nowhere"),
            }),
            ERROR_SUCCESS);
  Key a, b, bc, empty;
  ASSERT_EQ(open(u"Software\\A", a), ERROR_SUCCESS);
  // The empty value name reads back the value set under u"" in the first batch.
  EXPECT_EQ(get(a.get(), u"").data, bytes_of(u"default", true));
  EXPECT_EQ(get(a.get(), u"Drop").result, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(open(u"Software\\A\\B", b), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(open(u"Software\\A\\B\\Deep", b), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(open(u"Software\\A\\BC", bc), ERROR_SUCCESS);
  EXPECT_EQ(get(bc.get(), u"Sibling").data, dword_bytes(2));
  EXPECT_EQ(open(u"Software\\Empty", empty), ERROR_SUCCESS);
}

TEST_F(Batch, AFailingOperationLeavesEverythingAsItWas) {
  ASSERT_EQ(write_batch(std::vector{Operation::set_dword(u"Software\\S", u"Enable", 1)}), ERROR_SUCCESS);
  struct Case {
    const char* what;
    Operation bad;
  };
  // Each bad operation comes third, after changing an existing value and creating a new key, so
  // the checks below prove both earlier writes were rolled back.
  const std::vector<Case> cases = {
      {"value name too long", Operation::set_dword(u"Software\\S", std::u16string(16384, u'n'), 0)},
      {"data too large", Operation::set_value(u"Software\\S", u"Big", REG_BINARY, std::vector<BYTE>(kMaxValueBytes + 1))},
      {"empty path component", Operation::set_dword(u"Software\\\\S", u"X", 0)},
      {"the root itself", Operation::delete_key_tree(u"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 99 is no valid index in these batches, so the expected 2 shows write_batch reported the
    // failing position.
    std::size_t failed = 99;
    const std::vector ops = {Operation::set_dword(u"Software\\S", u"Enable", 0),
                             Operation::set_dword(u"Software\\S\\New", u"X", 1), c.bad};
    EXPECT_EQ(write_batch(ops, &failed), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(failed, 2u);
    Key key, created;
    ASSERT_EQ(open(u"Software\\S", key), ERROR_SUCCESS);
    EXPECT_EQ(get(key.get(), u"Enable").data, dword_bytes(1));
    EXPECT_EQ(open(u"Software\\S\\New", created), ERROR_FILE_NOT_FOUND);
  }
}

TEST_F(Batch, EmptyBatchCreatesNoStore) {
  // An empty batch returns success without creating the database file.
  EXPECT_EQ(write_batch({}), ERROR_SUCCESS);
  EXPECT_FALSE(std::filesystem::exists(plat::registry::database_path()));
}

}  // namespace
