// How an X key event becomes a Win32 key event: the virtual-key code of the
// key, and the character it types. Key symbols are the X protocol's numbers.
#pragma once

#include <cstdint>

namespace plat::display {

// The virtual-key code of a key, from its unshifted key symbol (level 0 of the
// key, so that Shift+1 is still '1'); 0 for keys Windows has no code for.
unsigned keysym_to_vk(std::uint32_t keysym);

// The character a key press types, from the key symbol with Shift and Lock
// applied, as WM_CHAR carries it: Return is '\r', Tab '\t', Escape 0x1B,
// Backspace 0x08; with Control held, letters give 0x01..0x1A. 0 = none.
char32_t keysym_to_char(std::uint32_t keysym, bool control);

// True for the key symbols of the numeric keypad whose meaning follows Num Lock.
bool keysym_is_keypad(std::uint32_t keysym);

}  // namespace plat::display
