// Help launch (F1) and the tooltip texts of the protection dialog.
#include <crt_stdlib.h>
#include <libloaderapi.h>
#include <shellapi.h>

#include "protection_strings.h"
#include "tooltip_code_page.h"
#include "tooltip_text.h"
#include "zep_storage_protection_dlg.h"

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
  tooltip_text::Answer(header, tooltip_code_page::Current());
  *result = 0;
  return TRUE;
}
