#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "critical_section.h"

namespace {

TEST(CriticalSection, OwnerMayEnterAgainAndOthersWaitForTheLastLeave) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  EnterCriticalSection(&section);
  EnterCriticalSection(&section);  // recursion: would deadlock on a plain mutex

  bool other_entered = false;
  std::thread other([&] {
    EnterCriticalSection(&section);
    other_entered = true;
    LeaveCriticalSection(&section);
  });
  // Still held once after the first leave; the write below happens before the
  // other thread can enter, so it must see the flag already false.
  LeaveCriticalSection(&section);
  EXPECT_FALSE(other_entered);
  LeaveCriticalSection(&section);
  other.join();
  EXPECT_TRUE(other_entered);
  DeleteCriticalSection(&section);
}

TEST(CriticalSection, SerialisesIncrements) {
  CRITICAL_SECTION section;
  InitializeCriticalSection(&section);
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        EnterCriticalSection(&section);
        EnterCriticalSection(&section);
        ++counter;
        LeaveCriticalSection(&section);
        LeaveCriticalSection(&section);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, 4 * 20000);
  DeleteCriticalSection(&section);
}

}  // namespace
