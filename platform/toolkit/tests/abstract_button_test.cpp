// AbstractButton drives its painter through the four states and the focus,
// clicks like a button, and never reaches its painter once that is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Trv.h"
#include "toolkit_fixture.h"

using namespace toolkit_testing;
using plat::display::EventKind;

namespace {

// One fill colour per state, indexed by the state number, so a sampled host pixel tells which
// DrawStateN ran last.
constexpr COLORREF kStateColour[4] = {RGB(10, 10, 200), RGB(10, 200, 10), RGB(200, 10, 10), RGB(150, 150, 150)};

// Counts painter calls made after the painter's destructor flagged it dead; the last test expects
// zero.
int g_calls_after_death = 0;

// One recorded painter call; rect is the rectangle the button passed in and caption its text.
struct Call {
  int op;  // 0..3 DrawStateN, 4 DrawFocus
  RECT rect;
  std::u16string caption;
};

// Records every call and fills its rectangle, so state shows on screen. Given a flag, it sets it
// true on construction and false on destruction, and any call made while it is false is counted in
// g_calls_after_death.
class RecordingPainter : public AbstractButtonPainter {
 public:
  explicit RecordingPainter(bool* alive = nullptr) : alive_(alive) {
    if (alive_) *alive_ = true;
  }
  ~RecordingPainter() override {
    if (alive_) *alive_ = false;
  }
  void DrawState0(CDC* dc, const RECT& r, const CString& t) override { State(0, dc, r, t); }
  void DrawState1(CDC* dc, const RECT& r, const CString& t) override { State(1, dc, r, t); }
  void DrawState2(CDC* dc, const RECT& r, const CString& t) override { State(2, dc, r, t); }
  void DrawState3(CDC* dc, const RECT& r, const CString& t) override { State(3, dc, r, t); }
  // Frames the rectangle in black, so the focus frame shows as black pixels along the button's
  // edge.
  void DrawFocus(CDC* dc, const RECT& r) override {
    if (alive_ && !*alive_) ++g_calls_after_death;
    calls.push_back(Call{4, r, u""});
    CBrush black(RGB(0, 0, 0));
    dc->FrameRect(&r, &black);
  }
  // Caption drawing is a no-op, so the state fill is the only ink in the face.
  void DrawButtonText(CDC*, const RECT&, COLORREF, const CString&) override {}

  // Scans from the newest call back, skipping focus frames, so it returns the last state drawn, or
  // -1 if none was.
  int last_state() const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->op < 4) return it->op;
    return -1;
  }
  std::vector<Call> calls;

 private:
  // Shared body of the four DrawStateN overrides.
  void State(int n, CDC* dc, const RECT& r, const CString& t) {
    if (alive_ && !*alive_) ++g_calls_after_death;
    calls.push_back(Call{n, r, t.str()});
    dc->FillSolidRect(&r, kStateColour[n]);
  }
  bool* alive_;
};

// A button that holds its painter the way the system's link button does:
// constructed after the button, destroyed before it.
class HeldButton : public AbstractButton {
 public:
  explicit HeldButton(bool* alive) : painter(alive) { SetPainter(&painter); }
  RecordingPainter painter;
};

constexpr RECT kRect{30, 30, 130, 50};

// Fixture with one push button, id 77, at kRect on the host, painted by painter_; the fixture's
// commands_ collects the notices checked below.
class Painted : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    make_host();
    // The painter is set before Create, so the first paint already goes through it.
    button_.SetPainter(&painter_);
    ASSERT_TRUE(button_.Create(u"Help", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kRect,
                               CWnd::FromHandle(host_), 77));
    pump();
  }
  // Declared before button_, so the painter is destroyed after the button.
  RecordingPainter painter_;
  AbstractButton button_;
};

}  // namespace

TEST_F(Painted, StatesFollowTheMouseAndTheEnabling) {
  ASSERT_FALSE(painter_.calls.empty());
  // The newest call is the first paint after the pump: state 0 over the 100x20 client rectangle
  // that kRect gives.
  const Call& first = painter_.calls.back();
  EXPECT_EQ(first.op, 0);
  EXPECT_EQ(first.caption, u"Help");
  const RECT client{0, 0, 100, 20};
  EXPECT_TRUE(EqualRect(&first.rect, &client));
  // 80,40 is in host coordinates and inside kRect, so the host pixel shows the state fill.
  EXPECT_EQ(pixel(80, 40), kStateColour[0]);

  mouse(EventKind::MouseMove, POINT{80, 40});
  EXPECT_EQ(painter_.last_state(), 1);
  EXPECT_EQ(pixel(80, 40), kStateColour[1]);

  mouse(EventKind::ButtonDown, POINT{80, 40});
  EXPECT_EQ(painter_.last_state(), 2);
  EXPECT_EQ(pixel(80, 40), kStateColour[2]);
  // Pressing takes the focus, so a focus frame is drawn after the state.
  EXPECT_EQ(::GetFocus(), button_.m_hWnd);
  // Focused: the focus frame follows the state, on getFocusRect's rectangle.
  ASSERT_EQ(painter_.calls.back().op, 4);
  EXPECT_TRUE(EqualRect(&painter_.calls.back().rect, &client));
  // kRect.left is the button's left column in host coordinates, where the black focus frame lands.
  EXPECT_EQ(pixel(kRect.left, kRect.top + 5), RGB(0, 0, 0));

  mouse(EventKind::MouseMove, POINT{200, 100});  // dragged off: not pressed
  EXPECT_EQ(painter_.last_state(), 0);
  EXPECT_TRUE(commands_.empty());
  mouse(EventKind::MouseMove, POINT{80, 40});
  // Back inside while still held, it paints pressed again.
  EXPECT_EQ(painter_.last_state(), 2);
  mouse(EventKind::ButtonUp, POINT{80, 40});
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].id, 77);
  EXPECT_EQ(commands_[0].code, BN_CLICKED);
  // Released inside, it clicks once and is hot, since the mouse is still over it.
  EXPECT_EQ(painter_.last_state(), 1);

  mouse(EventKind::MouseMove, POINT{200, 100});
  EXPECT_EQ(painter_.last_state(), 0);

  button_.EnableWindow(FALSE);
  pump();
  EXPECT_EQ(painter_.last_state(), 3);
  EXPECT_EQ(pixel(80, 40), kStateColour[3]);
  // Disabled, a press and release send no new command.
  mouse(EventKind::ButtonDown, POINT{80, 40});
  mouse(EventKind::ButtonUp, POINT{80, 40});
  EXPECT_EQ(commands_.size(), 1u);
}

TEST_F(Painted, ReleasedOffTheButtonDoesNotClick) {
  mouse(EventKind::ButtonDown, POINT{80, 40});
  mouse(EventKind::MouseMove, POINT{200, 100});
  mouse(EventKind::ButtonUp, POINT{200, 100});
  EXPECT_TRUE(commands_.empty());
  EXPECT_EQ(painter_.last_state(), 0);
}

TEST_F(Painted, SpaceClicksWhenFocused) {
  button_.SetFocus();
  pump();
  key(host_, EventKind::KeyDown, VK_SPACE);
  pump();
  // Space held while focused paints pressed; the click only comes on key up, and the state then is
  // normal since the mouse is not over the button.
  EXPECT_EQ(painter_.last_state(), 2);
  EXPECT_TRUE(commands_.empty());
  key(host_, EventKind::KeyUp, VK_SPACE);
  pump();
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].code, BN_CLICKED);
  EXPECT_EQ(painter_.last_state(), 0);

  ::SetFocus(host_);
  pump();
  // Once the host has the focus, the newest paint is a state, not a focus frame.
  EXPECT_NE(painter_.calls.back().op, 4);  // no focus frame without the focus
}

TEST_F(Painted, CreatedDisabledPaintsStateThree) {
  AbstractButton off;
  off.SetPainter(&painter_);
  ASSERT_TRUE(off.Create(u"Off", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, RECT{30, 60, 130, 80},
                         CWnd::FromHandle(host_), 78));
  // painter_ is shared with button_, so calls are cleared after Create and the newest call after
  // the pump comes from the disabled button.
  painter_.calls.clear();
  pump();
  ASSERT_FALSE(painter_.calls.empty());
  EXPECT_EQ(painter_.calls.back().op, 3);
  EXPECT_EQ(painter_.calls.back().caption, u"Off");
}

TEST_F(HeadlessTest, PainterIsNotReachedOnceGoneNorWithoutOne) {
  make_host();
  bool alive = false;
  g_calls_after_death = 0;
  {
    // HeldButton's painter member dies before its AbstractButton part, at the end of this block.
    HeldButton held(&alive);
    ASSERT_TRUE(held.Create(u"Link", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, kRect,
                            CWnd::FromHandle(host_), 79));
    held.SetFocus();
    pump();
    ASSERT_FALSE(held.painter.calls.empty());
    held.Invalidate(FALSE);  // a repaint still pending while the object goes
    EXPECT_TRUE(alive);
  }
  EXPECT_FALSE(alive);
  pump();  // nothing may paint through the dead painter
  EXPECT_EQ(g_calls_after_death, 0);

  // A button without a painter paints nothing and still clicks.
  AbstractButton bare;
  ASSERT_TRUE(bare.Create(u"Bare", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kRect, CWnd::FromHandle(host_), 80));
  // The host pixel under the bare button before the click; press and release must leave it as it
  // was.
  const COLORREF ground = pixel(80, 40);
  mouse(EventKind::ButtonDown, POINT{80, 40});
  mouse(EventKind::ButtonUp, POINT{80, 40});
  EXPECT_EQ(pixel(80, 40), ground);
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].id, 80);
}
