/*
 * Table-driven checks of the two keymap lookups: keysym_to_vk maps an X keysym to a virtual-key
 * code, and keysym_to_char maps a keysym plus a control flag to the character it types. Each case
 * is checked on its own, and a failure prints the keysym in hex.
 */
#include "plat/display/keymap.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "plat/display/virtual_keys.h"

namespace plat::display {
namespace {

TEST(KeymapTest, VirtualKeyOfEachKindOfKey) {
  // Both Tab keysyms give VK_TAB and both Enter keys give VK_RETURN. Letters give their upper-case
  // code in either case, so XK_a gives 'A'. F12 is VK_F1 + 11, so the F-key codes must stay
  // consecutive. A shifted symbol, XK_VoidSymbol and a non-ASCII letter have no virtual key and
  // give 0.
  const struct {
    std::uint32_t keysym;
    unsigned vk;
  } cases[] = {
      {XK_Tab, VK_TAB},          {XK_ISO_Left_Tab, VK_TAB}, {XK_Return, VK_RETURN},   {XK_KP_Enter, VK_RETURN},
      {XK_Escape, VK_ESCAPE},    {XK_space, VK_SPACE},      {XK_Left, VK_LEFT},       {XK_Up, VK_UP},
      {XK_Right, VK_RIGHT},      {XK_Down, VK_DOWN},        {XK_F1, VK_F1},           {XK_F12, VK_F1 + 11},
      {XK_a, 'A'},               {XK_z, 'Z'},               {XK_Q, 'Q'},              {XK_0, '0'},
      {XK_9, '9'},               {XK_Shift_L, VK_SHIFT},    {XK_Shift_R, VK_SHIFT},   {XK_Control_R, VK_CONTROL},
      {XK_Alt_L, VK_MENU},       {XK_BackSpace, VK_BACK},   {XK_Delete, VK_DELETE},   {XK_KP_3, VK_NUMPAD0 + 3},
      {XK_KP_Home, VK_HOME},     {XK_comma, VK_OEM_COMMA},  {XK_minus, VK_OEM_MINUS}, {XK_bracketright, VK_OEM_6},
      {XK_exclam, 0},            {XK_VoidSymbol, 0},        {XK_adiaeresis, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keysym_to_vk(c.keysym), c.vk) << "keysym 0x" << std::hex << c.keysym;
  }
}

TEST(KeymapTest, CharacterTyped) {
  // A keysym in the 0x01000000 range types its code point, but a surrogate such as 0x0100D800
  // gives 0. With control, 'a' gives 0x01, 'Z' 0x1A and '[' 0x1B. Return gives '\n', BackSpace
  // gives 0x7F and a digit gives 0.
  const struct {
    std::uint32_t keysym;
    bool control;
    char32_t ch;
  } cases[] = {
      {XK_a, false, U'a'},          {XK_A, false, U'A'},         {XK_exclam, false, U'!'},
      {XK_Return, false, U'\r'},    {XK_KP_Enter, false, U'\r'}, {XK_Tab, false, U'\t'},
      {XK_ISO_Left_Tab, false, U'\t'}, {XK_Escape, false, 0x1B}, {XK_BackSpace, false, 0x08},
      {XK_space, false, U' '},      {XK_KP_7, false, U'7'},      {XK_KP_Add, false, U'+'},
      {XK_adiaeresis, false, U'\u00E4'}, {0x010020AC, false, U'\u20AC'}, {0x0100D800, false, 0},
      {XK_F1, false, 0},            {XK_Left, false, 0},         {XK_Shift_L, false, 0},
      {XK_a, true, 0x01},           {XK_Z, true, 0x1A},          {XK_bracketleft, true, 0x1B},
      {XK_Return, true, U'\n'},     {XK_BackSpace, true, 0x7F},  {XK_1, true, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keysym_to_char(c.keysym, c.control), c.ch)
        << "keysym 0x" << std::hex << c.keysym << " control " << c.control;
  }
}

}  // namespace
}  // namespace plat::display
