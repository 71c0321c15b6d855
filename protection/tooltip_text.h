// The answer to a tooltip control's request for the text of a control of the
// protection dialog (TTN_NEEDTEXTW or TTN_NEEDTEXTA): the hazard-level control
// 1007 has string 6108, every other control the empty text. The text is
// copied into the request's own 80-character buffer, converted with
// `codePage` for an ANSI request.
#pragma once

#include <winuser.h>

namespace tooltip_text {

inline constexpr UINT_PTR kHazardLevelControl = 1007;
inline constexpr int kCapacity = 80;

// The control the request is about: its sender id, or, when the record's
// flags say TTF_IDISHWND, the control id of the window the sender id names.
UINT_PTR RequestedControl(const NMHDR* header);

// Fills the request's inline buffer; `header` is the head of an NMTTDISPINFOW
// or NMTTDISPINFOA as its code says.
void Answer(NMHDR* header, UINT codePage);

}  // namespace tooltip_text
