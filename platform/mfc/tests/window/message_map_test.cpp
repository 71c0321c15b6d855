// Message maps on a subclassed window: a derived map overrides one entry and
// inherits the others, handlers crack their parameters, Default() and unmapped
// messages reach the window's original procedure.
#include <string>
#include <vector>

#include "mfc_fixture.h"

using namespace mfc_test;

namespace {

// Set only while a MessageMap test runs; while it is null, original_proc records nothing.
std::vector<UINT>* g_original = nullptr;  // messages the class procedure saw

LRESULT CALLBACK original_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Messages below WM_KEYFIRST are never recorded, so reaching the original is judged only on
  // messages from WM_KEYFIRST up.
  if (g_original && msg >= WM_KEYFIRST) g_original->push_back(msg);
  return DefWindowProcW(hwnd, msg, wparam, lparam);
}

constexpr UINT kUserMessage = WM_APP + 5;
// A code above every small positive value, made by unsigned wraparound, as common-control
// notification codes are.
constexpr UINT kNotifyCode = 0u - 777u;

class BaseWnd : public CWnd {
 public:
  std::vector<std::string> log;

 protected:
  afx_msg void OnLButtonDown(UINT, CPoint p) { log.push_back("base down " + std::to_string(p.x)); }
  afx_msg void OnLButtonUp(UINT flags, CPoint p) {
    log.push_back("base up " + std::to_string(flags) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags) {
    log.push_back("base key " + std::to_string(key) + " " + std::to_string(repeat) + " " + std::to_string(flags));
    Default();
  }
  // Returns w * 10 + l: w = 4 and l = 2 give the 42 that the ON_MESSAGE case expects.
  afx_msg LRESULT OnUser(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) * 10 + l; }
  // Sets the result to 99 and returns TRUE, so dispatch stops here.
  afx_msg BOOL OnBaseNotify(UINT id, NMHDR* hdr, LRESULT* result) {
    log.push_back("base notify " + std::to_string(id) + " " + std::to_string(hdr->idFrom));
    *result = 99;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseWnd, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_MESSAGE(kUserMessage, &BaseWnd::OnUser)
  ON_NOTIFY_EX(kNotifyCode, 9, &BaseWnd::OnBaseNotify)
END_MESSAGE_MAP()

class DerivedWnd : public BaseWnd {
 protected:
  // Listed in the derived map, which is searched before the base map, so this handler hides
  // BaseWnd::OnLButtonDown.
  afx_msg void OnLButtonDown(UINT, CPoint p) { log.push_back("derived down " + std::to_string(p.x)); }
  // Returning FALSE lets dispatch go on to the base map's entry for the same code and id 9.
  afx_msg BOOL OnDeclinedNotify(UINT id, NMHDR*, LRESULT*) {
    log.push_back("derived declines " + std::to_string(id));
    return FALSE;
  }
  afx_msg void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
  afx_msg void OnSingle() { log.push_back("single"); }
  DECLARE_MESSAGE_MAP()
};

// The command range 50 to 52 is inclusive, so 51 matches and 53 falls through to the original
// procedure; ON_BN_CLICKED(60) matches only that notification code.
BEGIN_MESSAGE_MAP(DerivedWnd, BaseWnd)
  ON_WM_LBUTTONDOWN()
  ON_NOTIFY_EX_RANGE(kNotifyCode, 0, 0xFFFF, &DerivedWnd::OnDeclinedNotify)
  ON_COMMAND_RANGE(50, 52, &DerivedWnd::OnRange)
  ON_BN_CLICKED(60, &DerivedWnd::OnSingle)
END_MESSAGE_MAP()

class MessageMap : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    g_original = &original_;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = original_proc;
    wc.lpszClassName = u"MfcPlain";
    RegisterClassExW(&wc);
    // top_ has no WS_VISIBLE. child_ gets id 9 through the HMENU argument, which the notify
    // entries and GetDlgCtrlID depend on.
    top_ = CreateWindowExW(0, u"MfcPlain", u"Top", WS_POPUP | WS_CAPTION, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                           nullptr);
    child_ = CreateWindowExW(0, u"MfcPlain", u"Child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top_,
                             reinterpret_cast<HMENU>(9), nullptr, nullptr);
    ASSERT_TRUE(top_ && child_);
  }
  void TearDown() override {
    // Windows are destroyed while g_original still points at original_, and the pointer is cleared
    // only afterwards, so nothing writes into a vector that is gone.
    HeadlessTest::TearDown();
    g_original = nullptr;
  }
  std::vector<UINT> original_;
  HWND top_ = nullptr;
  HWND child_ = nullptr;
};

}  // namespace

TEST_F(MessageMap, DerivedMapOverridesOneEntryAndInheritsTheRest) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(top_));
  EXPECT_EQ(CWnd::FromHandlePermanent(top_), &wnd);
  // Subclassing swaps the class procedure for the framework's, which then forwards to
  // original_proc where needed.
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(top_, GWLP_WNDPROC)), AfxGetAfxWndProc());

  // From child_, id 9, code kNotifyCode: it matches both the derived range entry and the base
  // entry.
  NMHDR hdr{child_, 9, kNotifyCode};
  struct Case {
    const char* name;
    UINT msg;
    WPARAM w;
    LPARAM l;
    std::vector<std::string> log;
    bool reaches_original;
    LRESULT result;
  };
  // MAKELPARAM((WORD)-2, 7) stores 0xFFFE, which the cracker must read as x = -2. VK_F5 is 116,
  // and the KEYDOWN lParam splits into repeat 1 and flags 0x3F (63). A handled WM_COMMAND returns
  // 1, an unhandled one returns the original's 0.
  const Case cases[] = {
      {"overridden entry", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4), {"derived down 3"}, false, 0},
      {"inherited entry, negative coordinates", WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-2), 7),
       {"base up 0 -2,7"}, false, 0},
      {"Default reaches the original", WM_KEYDOWN, VK_F5, MAKELPARAM(1, 0x3F), {"base key 116 1 63"}, true, 0},
      {"unmapped message", WM_CHAR, u'x', 1, {}, true, 0},
      {"ON_MESSAGE", kUserMessage, 4, 2, {}, false, 42},
      {"command in range", WM_COMMAND, MAKEWPARAM(51, BN_CLICKED), reinterpret_cast<LPARAM>(child_), {"range 51"},
       false, 1},
      {"command outside every entry", WM_COMMAND, MAKEWPARAM(53, BN_CLICKED), reinterpret_cast<LPARAM>(child_), {},
       true, 0},
      {"BN_CLICKED", WM_COMMAND, MAKEWPARAM(60, BN_CLICKED), reinterpret_cast<LPARAM>(child_), {"single"}, false, 1},
      {"other code of the same control", WM_COMMAND, MAKEWPARAM(60, BN_SETFOCUS), reinterpret_cast<LPARAM>(child_),
       {}, true, 0},
      {"declined notification goes on to the base", WM_NOTIFY, 9, reinterpret_cast<LPARAM>(&hdr),
       {"derived declines 9", "base notify 9 9"}, false, 99},
  };
  for (const auto& c : cases) {
    wnd.log.clear();
    original_.clear();
    const LRESULT r = SendMessageW(top_, c.msg, c.w, c.l);
    EXPECT_EQ(wnd.log, c.log) << c.name;
    // Any message recorded by original_proc counts as reaching the original.
    EXPECT_EQ(!original_.empty(), c.reaches_original) << c.name;
    EXPECT_EQ(r, c.result) << c.name;
  }
}

TEST_F(MessageMap, UnsubclassRestoresTheOriginalProcedure) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(top_));
  DerivedWnd second;
  EXPECT_FALSE(second.SubclassWindow(top_));  // one object per window
  EXPECT_EQ(wnd.UnsubclassWindow(), top_);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(top_, GWLP_WNDPROC)), &original_proc);
  EXPECT_EQ(CWnd::FromHandlePermanent(top_), nullptr);
  SendMessageW(top_, WM_LBUTTONDOWN, 0, 0);
  EXPECT_TRUE(wnd.log.empty());
  EXPECT_TRUE(IsWindow(top_));  // the object let go of it: its destructor leaves it alone
}

TEST_F(MessageMap, TemporaryWrappersAndDestruction) {
  CWnd* temp = CWnd::FromHandle(child_);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hWnd, child_);
  EXPECT_EQ(CWnd::FromHandle(child_), temp);  // one temporary per handle
  EXPECT_EQ(CWnd::FromHandlePermanent(child_), nullptr);
  EXPECT_EQ(temp->GetDlgCtrlID(), 9);
  EXPECT_EQ(CWnd::FromHandle(nullptr), nullptr);
  AfxDeleteTempMaps();
  EXPECT_TRUE(IsWindow(child_));  // freeing a temporary never destroys its window
  {
    DerivedWnd owner;
    ASSERT_TRUE(owner.SubclassWindow(child_));
    // FromHandle returns the permanent object when there is one, not a new temporary.
    EXPECT_EQ(CWnd::FromHandle(child_), &owner);
  }
  // An attached object going away takes its window with it: no message can
  // reach the freed object afterwards.
  EXPECT_FALSE(IsWindow(child_));
}

TEST_F(MessageMap, WindowDestroyedFirstDetachesItsObject) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(child_));
  // Destroying the window first clears the object's handle and its map entry, so its destructor
  // later finds nothing to destroy.
  ASSERT_TRUE(::DestroyWindow(child_));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(child_), nullptr);
}

TEST_F(MessageMap, DetachedWindowKeepsItsOriginalBehaviour) {
  DerivedWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(top_));
  EXPECT_EQ(wnd.Detach(), top_);  // the framework's procedure stays in place
  original_.clear();
  SendMessageW(top_, WM_KEYDOWN, VK_F5, 1);
  EXPECT_TRUE(wnd.log.empty());
  // After Detach, AfxWndProc finds no object for the window and passes the message on to the
  // original procedure.
  EXPECT_EQ(original_, std::vector<UINT>{WM_KEYDOWN});
  // Another object can take the window over and still reach the original.
  DerivedWnd next;
  // Subclassing succeeds although the procedure is already the framework's, and the original stays
  // reachable through Default().
  ASSERT_TRUE(next.SubclassWindow(top_));
  original_.clear();
  SendMessageW(top_, WM_KEYDOWN, VK_F5, 1);
  // The single entry is BaseWnd's key log; its Default() call is what reaches the original.
  EXPECT_EQ(next.log.size(), 1u);
  EXPECT_EQ(original_, std::vector<UINT>{WM_KEYDOWN});
}
