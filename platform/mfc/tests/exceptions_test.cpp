/*
 * Checks that AfxThrowMemoryException throws one shared CMemoryException each time, and that
 * Delete leaves it intact for the next throw.
 */
#include "afx.h"

#include <gtest/gtest.h>

TEST(FrameworkExceptions, OutOfMemoryIsThrownAsTheSharedObject) {
  CMemoryException* caught = nullptr;
  try {
    AfxThrowMemoryException();
  } catch (CMemoryException* e) {
    caught = e;
    e->Delete();  // must not free the shared object
  }
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(caught, CMemoryException::Shared());
  try {
    AfxThrowMemoryException();
  } catch (CException* e) {
    EXPECT_EQ(e, caught);
    e->Delete();
  }
}
