#include "rc/dialog_template.h"

#include <gtest/gtest.h>

namespace rc {
namespace {

// A one-control extended template written out field by field from the
// documented DLGTEMPLATEEX / DLGITEMTEMPLATEEX layout.
TEST(DialogTemplate, ExtendedLayoutMatchesTheDocumentedBytes) {
  DialogTemplate d;
  d.extended = true;
  d.help_id = 7;
  d.ex_style = 0x00040000;
  d.style = 0x80C80040;
  d.x = 1;
  d.y = 2;
  d.cx = 300;
  d.cy = -4;
  d.title = u"Tx";
  d.point_size = 9;
  d.weight = 400;
  d.italic = 1;
  d.charset = 1;
  d.face = u"F";
  d.items.push_back(DialogItem{0, 0, 0x50010003, 16, 35, 226, 11, 1002, ordinal_id(kClassButton), ResourceId{0, u"ab"}, {}});

  const std::vector<std::uint8_t> expected = {
      0x01, 0x00, 0xFF, 0xFF,              // dlgVer 1, signature 0xFFFF
      0x07, 0x00, 0x00, 0x00,              // helpID
      0x00, 0x00, 0x04, 0x00,              // exStyle
      0x40, 0x00, 0xC8, 0x80,              // style
      0x01, 0x00,                          // cDlgItems
      0x01, 0x00, 0x02, 0x00, 0x2C, 0x01, 0xFC, 0xFF,  // x y cx cy
      0x00, 0x00,                          // no menu
      0x00, 0x00,                          // default class
      'T', 0x00, 'x', 0x00, 0x00, 0x00,    // title
      0x09, 0x00, 0x90, 0x01, 0x01, 0x01,  // point size, weight, italic, charset
      'F', 0x00, 0x00, 0x00,               // face, ends at 46
      0x00, 0x00,                          // items start on a 4-byte boundary
      0x00, 0x00, 0x00, 0x00,              // item helpID
      0x00, 0x00, 0x00, 0x00,              // item exStyle
      0x03, 0x00, 0x01, 0x50,              // item style
      0x10, 0x00, 0x23, 0x00, 0xE2, 0x00, 0x0B, 0x00,  // x y cx cy
      0xEA, 0x03, 0x00, 0x00,              // id 1002
      0xFF, 0xFF, 0x80, 0x00,              // class ordinal Button
      'a', 0x00, 'b', 0x00, 0x00, 0x00,    // text
      0x00, 0x00,                          // no creation data
  };
  EXPECT_EQ(encode_dialog(d), expected);
}

TEST(DialogTemplate, ClassicLayoutMatchesTheDocumentedBytes) {
  DialogTemplate d;
  d.extended = false;
  d.style = 0x80000040;
  d.cx = 10;
  d.cy = 20;
  d.point_size = 8;
  d.face = u"F";
  d.menu = ordinal_id(5);
  d.items.push_back(DialogItem{0, 0x200, 0x50000000, 1, 2, 3, 4, 0xFFFF, ordinal_id(kClassStatic), {}, {}});
  const std::vector<std::uint8_t> expected = {
      0x40, 0x00, 0x00, 0x80,  // style
      0x00, 0x00, 0x00, 0x00,  // exStyle
      0x01, 0x00,              // cdit
      0x00, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x14, 0x00,
      0xFF, 0xFF, 0x05, 0x00,  // menu ordinal 5
      0x00, 0x00,              // class
      0x00, 0x00,              // empty title
      0x08, 0x00,              // point size (no weight, italic, charset)
      'F', 0x00, 0x00, 0x00,   // face, ends at 32
      0x00, 0x00, 0x00, 0x50,  // item style
      0x00, 0x02, 0x00, 0x00,  // item exStyle
      0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00,
      0xFF, 0xFF,              // WORD id
      0xFF, 0xFF, 0x82, 0x00,  // Static
      0x00, 0x00,              // no text
      0x00, 0x00,              // no creation data
  };
  EXPECT_EQ(encode_dialog(d), expected);
}

TEST(DialogTemplate, DecodeReadsBackWhatEncodeWrote) {
  for (bool extended : {true, false}) {
    DialogTemplate d;
    d.extended = extended;
    d.style = extended ? 0x90C800C8 : 0x80C800C0;
    d.ex_style = 0x40000;
    d.x = -3;
    d.cx = 341;
    d.cy = 194;
    d.window_class = ResourceId{0, u"MyClass"};
    d.title = u"Titl\u00e9";
    d.point_size = 9;
    d.weight = extended ? 700 : 0;
    d.face = u"MS Shell Dlg";
    for (std::uint32_t id : {1002u, 1011u, 1003u}) {
      d.items.push_back(DialogItem{extended ? 5u : 0u, 0, 0x50002C09, 32, 94, 152, 12, id,
                                   ordinal_id(kClassButton), ResourceId{0, u"x"}, {}});
    }
    d.items[1].text = ordinal_id(103);
    d.items[2].window_class = ResourceId{0, u"SysLink"};
    EXPECT_EQ(decode_dialog(encode_dialog(d)), d) << "extended " << extended;
  }
}

TEST(DialogTemplate, TruncatedDataIsRejected) {
  DialogTemplate d;
  d.style = 0x40;
  d.face = u"Face";
  d.items.resize(2);
  const auto bytes = encode_dialog(d);
  for (std::size_t n : {std::size_t{0}, std::size_t{3}, std::size_t{30}, bytes.size() - 1}) {
    EXPECT_THROW(decode_dialog(std::span(bytes).first(n)), std::out_of_range) << n;
  }
}

}  // namespace
}  // namespace rc
