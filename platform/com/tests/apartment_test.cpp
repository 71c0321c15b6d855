/*
 * Checks that COM answers each initialization call according to what the calling thread has
 * already done: a repeat gets S_FALSE, a change of mode is refused with RPC_E_CHANGED_MODE, and
 * OleInitialize counts as an apartment-threaded start. Each Sequence of (step, expected result)
 * pairs runs on a new thread, and Perform turns a Step into the one platform call it names. The
 * second test runs in a child process, because CoInitializeSecurity can succeed only once in a
 * process.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ole2.h"
#include "plat/testing/child_process.h"

namespace {

enum class Step { Sta, Mta, Ole, Uninit, OleUninit };

struct Sequence {
  const char* name;
  std::vector<std::pair<Step, HRESULT>> steps;
};

// The uninitialize calls return nothing, so those steps report S_OK. E_FAIL is reached only for a
// value outside the enum.
HRESULT Perform(Step step) {
  switch (step) {
    case Step::Sta:
      return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    case Step::Mta:
      return CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    case Step::Ole:
      return OleInitialize(nullptr);
    case Step::Uninit:
      CoUninitialize();
      return S_OK;
    case Step::OleUninit:
      OleUninitialize();
      return S_OK;
  }
  return E_FAIL;
}

TEST(ApartmentTest, AnswersFollowTheThreadsHistory) {
  // In "repeat", both the S_OK call and the S_FALSE call need their own CoUninitialize. Only after
  // two of them is the thread bare again, so the next Sta answers S_OK.
  const std::vector<Sequence> sequences = {
      {"repeat", {{Step::Sta, S_OK}, {Step::Sta, S_FALSE}, {Step::Uninit, S_OK}, {Step::Uninit, S_OK}, {Step::Sta, S_OK}}},
      {"change", {{Step::Sta, S_OK}, {Step::Mta, RPC_E_CHANGED_MODE}, {Step::Uninit, S_OK}, {Step::Mta, S_OK}}},
      {"mta first", {{Step::Mta, S_OK}, {Step::Sta, RPC_E_CHANGED_MODE}, {Step::Ole, RPC_E_CHANGED_MODE}}},
      {"ole", {{Step::Ole, S_OK}, {Step::Ole, S_FALSE}, {Step::Sta, S_FALSE}}},
      {"ole after com", {{Step::Sta, S_OK}, {Step::Ole, S_FALSE}}},
      {"ole balanced", {{Step::Ole, S_OK}, {Step::OleUninit, S_OK}, {Step::Mta, S_OK}}},
  };
  for (const Sequence& s : sequences) {
    // Apartments belong to threads: every sequence starts on a fresh one.
    std::thread([&s] {
      for (std::size_t i = 0; i < s.steps.size(); ++i) {
        // The name and index are streamed so that a failure shows which sequence went wrong and at
        // which step.
        EXPECT_EQ(Perform(s.steps[i].first), s.steps[i].second) << s.name << " step " << i;
      }
    }).join();
  }
}

TEST(ComSecurityTest, OncePerProcessAndOnlyInsideAnApartment) {
  // The child runs the steps, so that the once-per-process security state never touches the test
  // runner's process. Each failed check returns its own code from 1 to 5, and exit_code then shows
  // which check failed.
  const auto child = plat::testing::run_in_child([] {
    if (CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                             nullptr, EOAC_NONE, nullptr) != CO_E_NOTINITIALIZED)
      return 1;
    if (OleInitialize(nullptr) != S_OK) return 2;
    if (CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                             nullptr, EOAC_NONE, nullptr) != S_OK)
      return 3;
    if (CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT, RPC_C_IMP_LEVEL_IMPERSONATE,
                             nullptr, EOAC_NONE, nullptr) != RPC_E_TOO_LATE)
      return 4;
    // Another thread of the same process is just as late.
    HRESULT other = S_OK;
    std::thread([&other] {
      CoInitializeEx(nullptr, COINIT_MULTITHREADED);
      // The arguments differ from those of the earlier calls, yet the answer is still
      // RPC_E_TOO_LATE, so the refusal does not depend on the values passed.
      other = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, 0, 3, nullptr, 0, nullptr);
      CoUninitialize();
    }).join();
    return other == RPC_E_TOO_LATE ? 0 : 5;
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.exit_code, 0);
}

}  // namespace
