/*
 * Answers a tooltip request for a control's text. It resolves which control is asked about; only
 * the hazard-level control gets its loaded string, and every other control gets the empty text.
 * The result is copied into the request's inline buffer, and for ANSI requests it is converted
 * with the given code page first.
 */
#include "tooltip_text.h"

#include <stringapiset.h>
#include <winbase_strings.h>

#include <afxwin.h>

#include <vector>

#include "protection_strings.h"

namespace tooltip_text {

UINT_PTR RequestedControl(const NMHDR* header) {
  const auto* ansi = reinterpret_cast<const NMTTDISPINFOA*>(header);
  const auto* wide = reinterpret_cast<const NMTTDISPINFOW*>(header);
  if ((header->code == TTN_NEEDTEXTA && (ansi->uFlags & TTF_IDISHWND) != 0) ||
      (header->code == TTN_NEEDTEXTW && (wide->uFlags & TTF_IDISHWND) != 0)) {
    // With TTF_IDISHWND the sender id is the tool's window handle, so the control id is read from
    // that window.
    return static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
  }
  return header->idFrom;
}

void Answer(NMHDR* header, UINT codePage) {
  CString text;
  if (RequestedControl(header) == kHazardLevelControl) text.LoadString(protection_strings::kHazardTooltip);

  if (header->code == TTN_NEEDTEXTA) {
    // Sized as twice the characters plus two. A text that does not convert
    // into it gives the empty tip rather than an unterminated buffer.
    std::vector<char> converted(static_cast<std::size_t>(2 * text.GetLength() + 2), '\0');
    if (WideCharToMultiByte(codePage, 0, text, -1, converted.data(), static_cast<int>(converted.size()), nullptr,
                            nullptr) == 0) {
      converted[0] = '\0';
    }
    converted.back() = '\0';
    // lstrcpynA copies at most 79 characters plus the terminator into the 80-character buffer, so
    // a longer text is cut short.
    lstrcpynA(reinterpret_cast<NMTTDISPINFOA*>(header)->szText, converted.data(), kCapacity);
  } else {
    lstrcpynW(reinterpret_cast<NMTTDISPINFOW*>(header)->szText, text, kCapacity);
  }
}

}  // namespace tooltip_text
