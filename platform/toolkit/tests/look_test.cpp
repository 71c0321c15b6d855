// The toolkit's look painted on a surface of our own: each state and style
// shows differently, disabled is grey, the default button and checked marks
// carry the accent colour.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

#include "plat/gdi/surface.h"
#include "plat/toolkit/look.h"
#include "plat/toolkit/message_box_layout.h"
#include "winuser.h"

using namespace plat::toolkit;

namespace {

// Test surface with a DC on it; every pixel starts magenta, so pixels the painter missed can be
// counted.
class Canvas {
 public:
  Canvas(int w, int h) {
    surface_.resize(w, h, 0x00FF00FF);  // magenta: nothing painted
    // The DC covers the whole surface from origin 0,0, so paint coordinates are surface pixels.
    hdc_ = plat::gdi::CreateSurfaceDC(surface_, POINT{0, 0}, RECT{0, 0, w, h});
    // A stock font is selected so caption drawing has a real font.
    SelectObject(hdc_, GetStockObject(DEFAULT_GUI_FONT));
  }
  // Only the DC is deleted here; the surface is a member and goes with the object.
  ~Canvas() { DeleteDC(hdc_); }
  HDC hdc() const { return hdc_; }
  // Reads a surface pixel back as a COLORREF, to compare with the painter's colours.
  COLORREF at(int x, int y) const { return plat::gdi::to_colorref(surface_.at(x, y)); }
  // Number of smoothed-text ink pixels (close to black) inside r.
  int dark(const RECT& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF c = at(x, y);
        // All three channels below 96 counts as one ink pixel, so the grey edges of smoothed black
        // text count too.
        n += GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
      }
    return n;
  }
  // Number of pixels of `c` inside r.
  int count(const RECT& r, COLORREF c) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += at(x, y) == c;
    return n;
  }

 private:
  plat::gdi::Surface surface_;
  HDC hdc_ = nullptr;
};

// Push button rectangle, 80x24 at the canvas origin.
constexpr RECT kButton{0, 0, 80, 24};
// The four painted states in the order the loops visit them.
const ButtonState kStates[] = {ButtonState::Normal, ButtonState::Hot, ButtonState::Pressed, ButtonState::Disabled};

}  // namespace

TEST(Look, EveryStateOfEveryStylePaintsItsOwnFace) {
  for (VisualStyle style : {VisualStyle::Flat, VisualStyle::Luna}) {
    std::set<std::tuple<COLORREF, COLORREF, COLORREF>> seen;
    for (ButtonState state : kStates) {
      Canvas c(80, 24);
      paint_push_button(c.hdc(), kButton, PushLook{state, false, false}, u"", style);
      const FaceColours want = face_colours(style, state);
      // The top edge at mid width and the left edge at mid height must both have the state's
      // border colour.
      EXPECT_EQ(c.at(40, 0), want.border) << static_cast<int>(state);
      EXPECT_EQ(c.at(0, 12), want.border);
      EXPECT_EQ(c.count(kButton, RGB(255, 0, 255)), 0) << "a pixel left unpainted";
      // Each state is fingerprinted by the face near the top, the face near the bottom and the
      // border; four distinct tuples per style mean no two states look alike.
      seen.insert({c.at(40, 3), c.at(40, 20), c.at(40, 0)});
    }
    EXPECT_EQ(seen.size(), 4u) << "two states look alike";
  }
}

TEST(Look, FlatFaceIsOneColourLunaFaceIsAGradientWithRoundCorners) {
  Canvas flat(80, 24), luna(80, 24);
  paint_push_button(flat.hdc(), kButton, PushLook{}, u"", VisualStyle::Flat);
  paint_push_button(luna.hdc(), kButton, PushLook{}, u"", VisualStyle::Luna);
  // Flat rows 2 and 21 match; Luna's differ, showing the gradient.
  EXPECT_EQ(flat.at(40, 2), flat.at(40, 21));
  EXPECT_NE(luna.at(40, 2), luna.at(40, 21));
  EXPECT_EQ(flat.at(0, 0), face_colours(VisualStyle::Flat, ButtonState::Normal).border);
  // Luna's corner pixel is not the border colour while the next along the top edge is, so the
  // corner is rounded off.
  EXPECT_NE(luna.at(0, 0), face_colours(VisualStyle::Luna, ButtonState::Normal).border);
  EXPECT_EQ(luna.at(1, 0), face_colours(VisualStyle::Luna, ButtonState::Normal).border);
}

TEST(Look, CaptionInkFollowsTheStateAndDefaultCarriesTheAccent) {
  for (VisualStyle style : {VisualStyle::Flat, VisualStyle::Luna}) {
    Canvas enabled(80, 24), disabled(80, 24), def(80, 24);
    paint_push_button(enabled.hdc(), kButton, PushLook{}, u"OK", style);
    // As their uses in these tests show, the second and third PushLook fields select the default
    // and focus looks; this disabled button has both, and must show neither accent nor black
    // caption.
    paint_push_button(disabled.hdc(), kButton, PushLook{ButtonState::Disabled, true, true}, u"OK", style);
    paint_push_button(def.hdc(), kButton, PushLook{ButtonState::Normal, true, false}, u"", style);
    // The interior away from the border, where the caption lies.
    const RECT inside{4, 3, 76, 21};
    EXPECT_GT(enabled.dark(inside), 10);
    EXPECT_EQ(disabled.dark(inside), 0);
    // The disabled caption is there, in grey.
    const FaceColours grey = face_colours(style, ButtonState::Disabled);
    int marked = 0;
    for (int y = inside.top; y < inside.bottom; ++y)
      for (int x = inside.left; x < inside.right; ++x) {
        const COLORREF p = disabled.at(x, y);
        // Counts pixels whose red is more than 30 below the face top yet no more than 10 below the
        // grey text red: the grey caption, set apart from the face.
        marked += GetRValue(p) < GetRValue(grey.top) - 30 && GetRValue(p) >= GetRValue(grey.text) - 10;
      }
    EXPECT_GT(marked, 10);
    // A disabled default button shows no accent and no focus rectangle.
    const COLORREF accent = style == VisualStyle::Flat ? kAccent : kLunaDefault;
    EXPECT_EQ(disabled.count(kButton, accent), 0);
    // The accent sits just inside the border: one pixel below the top edge and one in from the
    // left.
    EXPECT_EQ(def.at(40, 1), accent);
    EXPECT_EQ(def.at(1, 12), accent);
  }
}

TEST(Look, FocusRectangleThreePixelsIn) {
  Canvas plain(80, 24), focused(80, 24);
  paint_push_button(plain.hdc(), kButton, PushLook{}, u"", VisualStyle::Flat);
  paint_push_button(focused.hdc(), kButton, PushLook{ButtonState::Normal, false, true}, u"", VisualStyle::Flat);
  int differ = 0;
  // Row 3, x 3 to 76, is where a frame three pixels in runs; more than 20 changed pixels there
  // show the focus frame.
  for (int x = 3; x < 77; ++x) differ += plain.at(x, 3) != focused.at(x, 3);
  EXPECT_GT(differ, 20);
  // The centre is unchanged, so focus adds only a frame.
  EXPECT_EQ(plain.at(40, 12), focused.at(40, 12));
}

TEST(Look, CheckedMarksUseTheMarkColour) {
  for (VisualStyle style : {VisualStyle::Flat, VisualStyle::Luna}) {
    for (ButtonState state : kStates) {
      // Check marks are 13 pixels square, radio marks 12.
      Canvas off(13, 13), on(13, 13), radio_off(12, 12), radio_on(12, 12);
      paint_check_mark(off.hdc(), RECT{0, 0, 13, 13}, state, BST_UNCHECKED, style);
      paint_check_mark(on.hdc(), RECT{0, 0, 13, 13}, state, BST_CHECKED, style);
      paint_radio_mark(radio_off.hdc(), RECT{0, 0, 12, 12}, state, false, style);
      paint_radio_mark(radio_on.hdc(), RECT{0, 0, 12, 12}, state, true, style);
      const COLORREF ink = mark_colour(style, state);
      // An unchecked box has none of the mark ink inside its 2-pixel edge.
      EXPECT_EQ(off.count(RECT{2, 2, 11, 11}, ink), 0);
      // A flat, enabled check box is filled with the accent and ticked white.
      const bool filled = style == VisualStyle::Flat && state != ButtonState::Disabled;
      EXPECT_GT(on.count(RECT{2, 2, 11, 11}, filled ? RGB(255, 255, 255) : ink), 5);
      // An empty radio centre is white while normal or hot and light grey while pressed or
      // disabled.
      EXPECT_EQ(radio_off.at(6, 6), state == ButtonState::Normal || state == ButtonState::Hot ? RGB(255, 255, 255)
                                                                                             : RGB(240, 240, 240));
      // A checked radio's centre is the mark ink in every state.
      EXPECT_EQ(radio_on.at(6, 6), ink);
    }
  }
  // Disabled marks use an ink of their own.
  EXPECT_NE(mark_colour(VisualStyle::Flat, ButtonState::Normal), mark_colour(VisualStyle::Flat, ButtonState::Disabled));
}

// Each icon must fill more than 150 of its 1024 pixels with its fill colour; MB_ICONASTERISK
// shares the question fill.
TEST(Look, MessageIconsFillTheirShape) {
  struct Case {
    UINT icon;
    COLORREF fill;
  } cases[] = {{MB_ICONEXCLAMATION, kExclamationFill}, {MB_ICONHAND, kHandFill}, {MB_ICONQUESTION, kQuestionFill},
               {MB_ICONASTERISK, kQuestionFill}};
  for (const Case& k : cases) {
    Canvas c(32, 32);
    paint_message_icon(c.hdc(), RECT{0, 0, 32, 32}, k.icon);
    EXPECT_GT(c.count(RECT{0, 0, 32, 32}, k.fill), 150) << k.icon;
  }
  Canvas none(32, 32);
  paint_message_icon(none.hdc(), RECT{0, 0, 32, 32}, 0);
  // Icon value 0 paints nothing, leaving all 32*32 pixels magenta.
  EXPECT_EQ(none.count(RECT{0, 0, 32, 32}, RGB(255, 0, 255)), 32 * 32);
}

// Worked from layout_message_box's constants: for 300x60 text with an icon, the text sets the
// 60-pixel block, so text top is 16, body 92, button top 92+(44-26)/2=101, width 60+300+16=376 and
// height 136.
TEST(MessageBoxLayout, PartsAndSizes) {
  struct Case {
    SIZE text;
    bool icon;
    SIZE client;
    RECT text_rect;
    RECT button;
  } cases[] = {
      // A line shorter than the icon is centred on it.
      {{200, 13}, true, {276, 108}, {60, 25, 260, 38}, {176, 73, 264, 99}},
      // Tall text: the icon is centred beside it; the footer follows the text.
      {{300, 60}, true, {376, 136}, {60, 16, 360, 76}, {276, 101, 364, 127}},
      // No icon, short text: the minimum width holds.
      {{50, 13}, false, {240, 89}, {16, 16, 66, 29}, {140, 54, 228, 80}},
  };
  for (const Case& c : cases) {
    const MessageBoxLayout l = layout_message_box(c.text, c.icon);
    EXPECT_EQ(l.client.cx, c.client.cx);
    EXPECT_EQ(l.client.cy, c.client.cy);
    EXPECT_TRUE(EqualRect(&l.text, &c.text_rect)) << l.text.left << "," << l.text.top;
    EXPECT_TRUE(EqualRect(&l.button, &c.button)) << l.button.left << "," << l.button.top;
    // The footer is the last 44 pixels of the client height.
    EXPECT_EQ(l.footer.bottom, l.client.cy);
    EXPECT_EQ(l.footer.bottom - l.footer.top, 44);
    // The icon rectangle is empty exactly when no icon was asked for.
    EXPECT_EQ(IsRectEmpty(&l.icon), !c.icon);
  }
}
