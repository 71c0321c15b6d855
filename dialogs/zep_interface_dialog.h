// The base class of the applet's settings dialogs: a toolkit dialog that adds,
// below its template's content, a right-aligned row of up to five command
// buttons (OK, Cancel, Apply, a spare one, Help), the window's icons, and the
// bookkeeping of the Apply button's enabled state. A derived dialog sets the
// icons and clears show flags in its constructor, gives its window the final
// size, then calls this OnInitDialog from its own.
#pragma once

#include <Trv.h>

// Control id of the Apply button.
constexpr UINT IDC_APPLY_BUTTON = 0x3021;
// Control id of the spare button.
constexpr UINT IDC_SPARE_BUTTON = 1000;

class CZepInterfaceDialog : public TarvelDialog2 {
  DECLARE_DYNAMIC(CZepInterfaceDialog)
 public:
  explicit CZepInterfaceDialog(UINT template_id, CWnd* parent = nullptr);
  ~CZepInterfaceDialog() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  // Prepares the dialog's data before it runs; it runs only on TRUE. Here:
  // whether the user is an administrator (TRUE too when that cannot be told).
  virtual BOOL InitializeSettings();
  // Enables or disables Apply (moving the focus off it first when it has it)
  // and records the state, also when there is no Apply button.
  virtual void EnableApply(BOOL enable);
  // The state last given to EnableApply.
  BOOL IsApplyEnabled() const;

 protected:
  afx_msg void OnSysCommand(UINT id, LPARAM lparam);

  TarvelButton2 m_okButton;
  TarvelButton2 m_cancelButton;
  TarvelButton2 m_applyButton;
  TarvelButton2 m_spareButton;
  TarvelButton2 m_helpButton;
  CFont m_buttonFont;
  BOOL m_applyEnabled = FALSE;
  UINT m_buttonWidth = 112;
  HICON m_bigIcon = nullptr;
  HICON m_smallIcon = nullptr;
  UINT m_buttonCount = 0;
  BOOL m_showOK = TRUE;
  BOOL m_showCancel = TRUE;
  BOOL m_showApply = TRUE;
  BOOL m_showSpare = TRUE;
  BOOL m_showHelp = TRUE;

  DECLARE_MESSAGE_MAP()
};
