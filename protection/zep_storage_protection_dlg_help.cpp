// Help launch (F1) and the tooltip texts of the protection dialog.
#include <crt_stdlib.h>
#include <libloaderapi.h>
#include <shellapi.h>
#include <stringapiset.h>
#include <winbase_strings.h>

#include <vector>

#include "protection_strings.h"
#include "tooltip_code_page.h"
#include "zep_storage_protection_dlg.h"

namespace {

constexpr UINT_PTR kHazardLevelControl = 1007;
constexpr int kTooltipCapacity = 80;

}  // namespace

BOOL CZepStorageProtectionDlg::OnHelpInfo(HELPINFO*) {
  LaunchHelp();
  return TRUE;
}

// The help file lies beside the executable; the viewer starts in that folder
// and is not waited for.
void CZepStorageProtectionDlg::LaunchHelp() {
  CString helpFile;
  helpFile.LoadString(protection_strings::kHelpFile);

  WCHAR modulePath[520] = {};
  GetModuleFileNameW(nullptr, modulePath, 520);
  WCHAR drive[_MAX_DRIVE] = {};
  WCHAR directory[_MAX_DIR] = {};
  _wsplitpath(modulePath, drive, directory, nullptr, nullptr);

  CString workingDirectory;
  workingDirectory.Format(u"%s%s", drive, directory);
  CString document;
  document.Format(u"%s%s%s", drive, directory, static_cast<LPCWSTR>(helpFile));

  helpLink.DrawInState(1);
  ShellExecuteW(nullptr, nullptr, document, nullptr, workingDirectory, SW_SHOWNORMAL);
}

BOOL CZepStorageProtectionDlg::OnToolTipText(UINT, NMHDR* header, LRESULT* result) {
  const UINT codePage = tooltip_code_page::Current();
  auto* ansi = reinterpret_cast<NMTTDISPINFOA*>(header);
  auto* wide = reinterpret_cast<NMTTDISPINFOW*>(header);

  UINT_PTR id = header->idFrom;
  if ((header->code == TTN_NEEDTEXTA && (ansi->uFlags & TTF_IDISHWND) != 0) ||
      (header->code == TTN_NEEDTEXTW && (wide->uFlags & TTF_IDISHWND) != 0)) {
    id = static_cast<UINT_PTR>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
  }

  CString text;
  if (id == kHazardLevelControl) text.LoadString(protection_strings::kHazardTooltip);

  if (header->code == TTN_NEEDTEXTA) {
    // A text that does not convert into the buffer gives the empty tip rather
    // than whatever the buffer held.
    std::vector<char> converted(static_cast<std::size_t>(2 * text.GetLength() + 2), '\0');
    if (WideCharToMultiByte(codePage, 0, text, -1, converted.data(), static_cast<int>(converted.size()), nullptr,
                            nullptr) == 0) {
      converted[0] = '\0';
    }
    converted.back() = '\0';
    lstrcpynA(ansi->szText, converted.data(), kTooltipCapacity);
  } else {
    lstrcpynW(wide->szText, text, kTooltipCapacity);
  }
  *result = 0;
  return TRUE;
}
