// The window manager's pure rules: frame metrics, dialog units, template
// parsing, message box layout.
#include <gtest/gtest.h>

#include <cstdlib>

#include "plat/user/dialog_template.h"
#include "plat/user/dialog_units.h"
#include "plat/user/message_box_layout.h"
#include "plat/user/nc_metrics.h"
#include "template_builder.h"
#include "winuser.h"

using namespace plat::user;
using plat::user::testing::build_template;
using plat::user::testing::DialogSpec;

namespace {

// Compares the four edges one by one.
bool same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// With this style, the frame takes 5 pixels across and 25 down, so an outer size of 490 by 369
// gives a client of 485 by 344, and the client maps back to the same outer rectangle.
TEST(FrameMetrics, CaptionedOuterSizeMapsToClientSizeAndBack) {
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const RECT outer{100, 50, 100 + 490, 50 + 369};
  const RECT client = client_from_outer(outer, frame_metrics(style, 0));
  EXPECT_EQ(client.right - client.left, 485);
  EXPECT_EQ(client.bottom - client.top, 344);
  EXPECT_TRUE(same(outer_from_client(client, frame_metrics(style, 0)), outer));

  RECT r{0, 0, 485, 344};
  // The real API gets WS_EX_DLGMODALFRAME while frame_metrics got an ex style of 0. Both must come
  // to the same outer size.
  ASSERT_TRUE(AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME));
  EXPECT_EQ(r.right - r.left, 490);
  EXPECT_EQ(r.bottom - r.top, 369);
}

TEST(FrameMetrics, OnlyCaptionedTopLevelsHaveAFrame) {
  struct Case {
    DWORD style;
    int horizontal, vertical;
  };
  // horizontal and vertical are left plus right and top plus bottom. Only a window that is not a
  // child and has WS_CAPTION gets the 5 and 25.
  const Case cases[] = {
      {WS_POPUP | WS_CAPTION, 5, 25},
      {WS_OVERLAPPEDWINDOW, 5, 25},
      {WS_POPUP, 0, 0},
      {WS_POPUP | WS_BORDER, 0, 0},  // border alone is no caption
      {WS_CHILD | WS_CAPTION, 0, 0},
      {WS_CHILD, 0, 0},
  };
  for (const auto& c : cases) {
    const auto f = frame_metrics(c.style, 0);
    EXPECT_EQ(f.left + f.right, c.horizontal) << std::hex << c.style;
    EXPECT_EQ(f.top + f.bottom, c.vertical) << std::hex << c.style;
  }
  // A window smaller than its frame has an empty client area.
  const RECT tiny = client_from_outer(RECT{0, 0, 3, 10}, frame_metrics(WS_POPUP | WS_CAPTION, 0));
  EXPECT_EQ(tiny.right - tiny.left, 0);
  EXPECT_EQ(tiny.bottom - tiny.top, 0);
}

// mul_div computes a*b/c with halves rounded away from zero: 5*13/8 = 8.125 gives 8, and -7*6/4 =
// -10.5 gives -11. A zero divisor or a result outside int gives -1.
TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  };
  const Case cases[] = {
      {7, 6, 4, 11},    // 10.5 -> 11
      {5, 6, 4, 8},     // 7.5 -> 8
      {3, 6, 4, 5},     // 4.5 -> 5
      {1, 6, 4, 2},     // 1.5 -> 2
      {1, 5, 4, 1},     // 1.25 -> 1
      {-7, 6, 4, -11},  // -10.5 -> -11
      {7, -6, 4, -11},
      {-7, -6, 4, 11},
      {9, 96, 72, 12},
      {8, 96, 72, 11},  // 10.67 -> 11
      {5, 13, 8, 8},    // 8.125 -> 8
      {1, 1, 0, -1},    // no divisor
      {0x7FFFFFFF, 4, 1, -1},  // overflow
  };
  for (const auto& c : cases) EXPECT_EQ(mul_div(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogUnits, BaseUnitsAndConversion) {
  // 52 letters 312 pixels wide: 6 pixels on average; 13 pixels high.
  const BaseUnits b = base_units(312, 13);
  EXPECT_EQ(b.cx, 6);
  EXPECT_EQ(b.cy, 13);
  EXPECT_EQ(base_units(338, 16).cx, 7);  // 6.5 rounds up
  EXPECT_EQ(base_units(285, 16).cx, 5);  // 5.48 rounds down

  // x values scale by cx/4 and y values by cy/8: 7*6/4 = 10.5 gives 11, 5*13/8 = 8.125 gives 8,
  // 57*6/4 = 85.5 gives 86, and 19*13/8 = 30.875 gives 31.
  const RECT px = dialog_to_pixels(RECT{7, 5, 57, 19}, b);
  EXPECT_TRUE(same(px, RECT{11, 8, 86, 31})) << px.left << "," << px.top << "," << px.right << "," << px.bottom;
}

namespace {

// DS_SETFONT is set, so the template carries a font block. Both items use the Button ordinal.
DialogSpec sample() {
  DialogSpec d;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  d.ex_style = WS_EX_APPWINDOW;
  d.x = 3;
  d.y = 4;
  d.cx = 200;
  d.cy = 100;
  d.title = u"Sample";
  d.items = {{WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 7, 120, 10, 1002, 0x80, u"&Check"},
             {WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 140, 80, 50, 14, IDOK, 0x80, u"OK"}};
  return d;
}

}  // namespace

// The parameter selects the layout: true means extended.
class TemplateLayout : public ::testing::TestWithParam<bool> {};

TEST_P(TemplateLayout, ParsesBackWhatWasBuilt) {
  const bool extended = GetParam();
  const DialogSpec spec = sample();
  const auto bytes = build_template(spec, extended);
  const auto t = parse_dialog_template(bytes);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->extended, extended);
  EXPECT_EQ(t->style, spec.style);
  EXPECT_EQ(t->ex_style, spec.ex_style);
  EXPECT_EQ(t->x, 3);
  EXPECT_EQ(t->y, 4);
  EXPECT_EQ(t->cx, 200);
  EXPECT_EQ(t->cy, 100);
  // The builder writes 0 for the dialog class, so the parsed class name must be empty.
  EXPECT_TRUE(t->class_name.empty());
  EXPECT_EQ(t->title, u"Sample");
  ASSERT_TRUE(t->font);
  EXPECT_EQ(t->font->point_size, 8);
  EXPECT_EQ(t->font->face, u"MS Shell Dlg");
  if (extended) {
    // Only the extended layout carries a weight.
    EXPECT_EQ(t->font->weight, 400);
  }
  ASSERT_EQ(t->items.size(), 2u);
  EXPECT_EQ(t->items[0].id, 1002u);
  EXPECT_EQ(t->items[0].style, spec.items[0].style);
  EXPECT_EQ(t->items[0].class_name.ordinal, 0x80);
  EXPECT_EQ(predefined_class_name(t->items[0].class_name.ordinal), u"Button");
  EXPECT_EQ(t->items[0].title.name, u"&Check");
  EXPECT_EQ(t->items[1].id, static_cast<DWORD>(IDOK));
  EXPECT_EQ(t->items[1].x, 140);
  EXPECT_EQ(t->items[1].cy, 14);
}

// Cut lengths run from 0 up to two bytes short of the full template.
TEST_P(TemplateLayout, EveryTruncationFailsWithoutOverreading) {
  const auto bytes = build_template(sample(), GetParam());
  // The last item's trailing padding is optional; anything shorter than its
  // final field is not a template. Each cut copy lives in its own buffer so
  // that a read past its end is caught by the sanitizers.
  for (std::size_t n = 0; n + 1 < bytes.size(); ++n) {
    std::vector<std::byte> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(parse_dialog_template(cut)) << "length " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(BothLayouts, TemplateLayout, ::testing::Values(false, true));

TEST(Template, MalformedPartsAreRejected) {
  auto spec = sample();
  spec.items.resize(1);
  auto bytes = build_template(spec, true);
  // A count that claims more items than there are.
  auto more = bytes;
  // In the extended layout, byte 16 is the low byte of the item count: after the 2-byte version,
  // the 2-byte signature, and the help id, ex style and style of 4 bytes each. The count then says
  // 5 while there is 1 item.
  more[16] = std::byte{5};
  EXPECT_FALSE(parse_dialog_template(more));
  // An ordinal of zero is not a class.
  auto zero = build_template(spec, true);
  // The offset is counted back from the unpadded end: 2 bytes of creation-data size, then the
  // title and its terminator, then the 2-byte ordinal. For u"&Check" that is 2 + 14 + 2 = 18
  // bytes.
  const std::size_t class_at = zero.size() - 2 - (spec.items[0].title.size() + 1) * 2 - 2;
  zero[class_at] = std::byte{0};
  zero[class_at + 1] = std::byte{0};
  EXPECT_FALSE(parse_dialog_template(zero));
}

TEST(MessageBoxLayout, IconTextAndCentredButtonRow) {
  // The arguments are the text size, the button count and whether there is an icon. The 32-pixel
  // icon sits at a 12-pixel margin, so the text starts at 12+32+12 = 56, and a text 30 pixels high
  // is centred at 12 + (32-30)/2 = 13.
  const auto l = layout_message_box(SIZE{200, 30}, 2, true);
  EXPECT_TRUE(same(l.icon, RECT{12, 12, 44, 44}));
  EXPECT_EQ(l.text.left, 56);
  EXPECT_EQ(l.text.right - l.text.left, 200);
  EXPECT_EQ(l.text.top, 13);  // centred on the icon
  EXPECT_EQ(l.client.cx, 56 + 200 + 12);
  ASSERT_EQ(l.buttons.size(), 2u);
  const int row_left = l.buttons[0].left, row_right = l.buttons[1].right;
  EXPECT_LE(std::abs(row_left - (l.client.cx - row_right)), 1);  // centred
  EXPECT_EQ(l.buttons[1].left - l.buttons[0].right, 7);
  // The button row starts 12 pixels below the icon's bottom edge.
  EXPECT_EQ(l.buttons[0].top, 12 + 32 + 12);
  EXPECT_EQ(l.client.cy, l.buttons[0].bottom + 12);

  // A short text never makes the box narrower than its buttons.
  const auto narrow = layout_message_box(SIZE{10, 13}, 3, false);
  EXPECT_EQ(narrow.buttons.front().left, 12);
  EXPECT_EQ(narrow.buttons.back().right, narrow.client.cx - 12);
  EXPECT_TRUE(IsRectEmpty(&narrow.icon));
}
