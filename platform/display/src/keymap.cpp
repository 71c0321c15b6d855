/*
 * Translates X key symbols into Win32 key information. keysym_to_vk checks the letter, digit,
 * keypad-digit and function-key ranges before searching a table of other keys. keysym_to_char
 * gives the character a press types, with Control folding letters and a few punctuation keys into
 * control codes.
 */
#include "plat/display/keymap.h"

#include <X11/keysym.h>

#include "plat/display/virtual_keys.h"

namespace plat::display {
namespace {

struct KeyVk {
  std::uint32_t keysym;
  unsigned vk;
};

// Searched in order and the first match wins. Several key symbols share a code: both Shift keys
// give VK_SHIFT, and the keypad arrows give the plain arrow codes.
constexpr KeyVk kSpecialKeys[] = {
    {XK_BackSpace, VK_BACK},      {XK_Tab, VK_TAB},           {XK_ISO_Left_Tab, VK_TAB},
    {XK_Clear, VK_CLEAR},         {XK_Return, VK_RETURN},     {XK_KP_Enter, VK_RETURN},
    {XK_Shift_L, VK_SHIFT},       {XK_Shift_R, VK_SHIFT},     {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL},   {XK_Alt_L, VK_MENU},        {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},         {XK_Meta_R, VK_MENU},       {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Pause, VK_PAUSE},         {XK_Caps_Lock, VK_CAPITAL}, {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},         {XK_Prior, VK_PRIOR},       {XK_Next, VK_NEXT},
    {XK_End, VK_END},             {XK_Home, VK_HOME},         {XK_Left, VK_LEFT},
    {XK_Up, VK_UP},               {XK_Right, VK_RIGHT},       {XK_Down, VK_DOWN},
    {XK_Print, VK_SNAPSHOT},      {XK_Insert, VK_INSERT},     {XK_Delete, VK_DELETE},
    {XK_Help, VK_HELP},           {XK_Super_L, VK_LWIN},      {XK_Super_R, VK_RWIN},
    {XK_Menu, VK_APPS},           {XK_Num_Lock, VK_NUMLOCK},  {XK_Scroll_Lock, VK_SCROLL},
    {XK_KP_Space, VK_SPACE},      {XK_KP_Tab, VK_TAB},        {XK_KP_Home, VK_HOME},
    {XK_KP_Left, VK_LEFT},        {XK_KP_Up, VK_UP},          {XK_KP_Right, VK_RIGHT},
    {XK_KP_Down, VK_DOWN},        {XK_KP_Prior, VK_PRIOR},    {XK_KP_Next, VK_NEXT},
    {XK_KP_End, VK_END},          {XK_KP_Begin, VK_CLEAR},    {XK_KP_Insert, VK_INSERT},
    {XK_KP_Delete, VK_DELETE},    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},
    {XK_KP_Separator, VK_SEPARATOR}, {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Decimal, VK_DECIMAL},
    {XK_KP_Divide, VK_DIVIDE},    {XK_semicolon, VK_OEM_1},   {XK_equal, VK_OEM_PLUS},
    {XK_comma, VK_OEM_COMMA},     {XK_minus, VK_OEM_MINUS},   {XK_period, VK_OEM_PERIOD},
    {XK_slash, VK_OEM_2},         {XK_grave, VK_OEM_3},       {XK_bracketleft, VK_OEM_4},
    {XK_backslash, VK_OEM_5},     {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
};

}  // namespace

unsigned keysym_to_vk(std::uint32_t keysym) {
  // Win32 codes for letters and digits are their uppercase ASCII values, which equal the X key
  // symbols for A..Z and 0..9; XK_q becomes 'Q'.
  if (keysym >= XK_a && keysym <= XK_z) return keysym - XK_a + 'A';
  if (keysym >= XK_A && keysym <= XK_Z) return keysym;
  if (keysym >= XK_0 && keysym <= XK_9) return keysym;
  // Keypad digits and F1..F24 are contiguous in both numberings, so XK_KP_7 gives VK_NUMPAD0 + 7.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return VK_NUMPAD0 + (keysym - XK_KP_0);
  if (keysym >= XK_F1 && keysym <= XK_F24) return VK_F1 + (keysym - XK_F1);
  for (const KeyVk& key : kSpecialKeys) {
    if (key.keysym == keysym) return key.vk;
  }
  // Key symbols outside the ranges and the table give 0.
  return 0;
}

char32_t keysym_to_char(std::uint32_t keysym, bool control) {
  const bool letter = (keysym >= XK_a && keysym <= XK_z) || (keysym >= XK_A && keysym <= XK_Z);
  if (control) {
    // Keeps the low five bits, so 'c' (0x63) and 'C' (0x43) both give 0x03. With Control held,
    // digits and keys not listed below type nothing.
    if (letter) return keysym & 0x1F;
    switch (keysym) {
      case XK_bracketleft: return 0x1B;
      case XK_backslash: return 0x1C;
      case XK_bracketright: return 0x1D;
      case XK_space: return ' ';
      case XK_Return:
      case XK_KP_Enter: return '\n';
      case XK_BackSpace: return 0x7F;
      case XK_Escape: return 0x1B;
      default: return 0;
    }
  }
  // Latin-1 key symbols equal their code points.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF)) return keysym;
  // Unicode key symbols carry the code point with 0x01000000 added.
  if (keysym >= 0x01000100 && keysym <= 0x0110FFFF) {
    const char32_t cp = keysym - 0x01000000;
    // Example: 0x010020AC gives U+20AC. Surrogate code points type nothing.
    return (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : cp;
  }
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return U'0' + (keysym - XK_KP_0);
  switch (keysym) {
    case XK_BackSpace: return 0x08;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab: return '\t';
    case XK_Return:
    case XK_KP_Enter: return '\r';
    case XK_Escape: return 0x1B;
    case XK_KP_Space: return ' ';
    case XK_KP_Multiply: return '*';
    case XK_KP_Add: return '+';
    case XK_KP_Separator: return ',';
    case XK_KP_Subtract: return '-';
    case XK_KP_Decimal: return '.';
    case XK_KP_Divide: return '/';
    case XK_KP_Equal: return '=';
    default: return 0;
  }
}

// This is a range test over the keypad block, so it also covers keypad Enter, the arrows and the
// operators, not only the digits.
bool keysym_is_keypad(std::uint32_t keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_Equal; }

}  // namespace plat::display
