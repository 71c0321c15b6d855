// CButton created by the framework: check and push state, and owner drawing
// reflected from the parent's WM_DRAWITEM to the button's DrawItem.
#include "mfc_fixture.h"

using namespace mfc_test;

namespace {

// Counts each DrawItem call and keeps the control id from the DRAWITEMSTRUCT, so the test can see
// that the parent's WM_DRAWITEM reached this object and carried the button's own id.
class OwnerDrawn : public CButton {
 public:
  int draws = 0;
  UINT last_ctl_id = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++draws;
    last_ctl_id = dis->CtlID;
  }
};

// Gives every test a visible popup parent on a class whose procedure is DefWindowProcW; the
// buttons are created as its children.
class MfcButton : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"MfcButtonParent";
    RegisterClassExW(&wc);
    ASSERT_TRUE(parent_.CreateEx(0, u"MfcButtonParent", u"Parent", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 200,
                                 nullptr, nullptr));
  }
  CWnd parent_;
};

}  // namespace

TEST_F(MfcButton, CheckAndPushState) {
  CButton box;
  ASSERT_TRUE(box.Create(u"Box", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 10, 110, 30), &parent_, 501));
  EXPECT_EQ(CWnd::FromHandlePermanent(box.m_hWnd), &box);
  EXPECT_EQ(box.GetDlgCtrlID(), 501);
  EXPECT_EQ(box.GetParent(), &parent_);
  EXPECT_EQ(box.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_AUTOCHECKBOX));
  CString caption;
  box.GetWindowText(caption);
  EXPECT_EQ(caption, u"Box");
  // The sequence checked, unchecked, checked makes each SetCheck read back, and it leaves the box
  // checked, which the last expectation relies on.
  for (int check : {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}) {
    box.SetCheck(check);
    EXPECT_EQ(box.GetCheck(), check);
  }
  // The pushed state is kept apart from the check state: clearing it with SetState(FALSE) must
  // leave the BST_CHECKED set by the loop.
  box.SetState(TRUE);
  EXPECT_TRUE(box.GetState() & BST_PUSHED);
  box.SetState(FALSE);
  EXPECT_FALSE(box.GetState() & BST_PUSHED);
  EXPECT_TRUE(box.GetState() & BST_CHECKED);
}

TEST_F(MfcButton, OwnerDrawnButtonDrawsItself) {
  OwnerDrawn button;
  ASSERT_TRUE(button.Create(u"Drawn", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 40, 110, 70), &parent_, 502));
  // RedrawWindow with its default flags paints before it returns, so the draw count can be read
  // without pumping messages.
  button.RedrawWindow();
  EXPECT_GE(button.draws, 1);
  EXPECT_EQ(button.last_ctl_id, 502u);
}
