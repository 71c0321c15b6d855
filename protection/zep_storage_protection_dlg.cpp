/*
 * Runs the protection settings dialog. OnInitDialog connects to the event service and closes at
 * once if the service is unavailable; otherwise it builds the drawing resources, asks the driver
 * library whether the compact layout applies, shows the loaded settings and places the controls.
 * Each click handler writes the settings record and enables Apply, and ApplyIfEnabled hands the
 * three values to the service and disables Apply again. The record must exist, through
 * InitializeSettings, before the dialog shows it. OK and Cancel release the fonts and the window
 * DC while the window still exists.
 */
#include "zep_storage_protection_dlg.h"

#include "dialog_layout.h"
#include "driver_utility_library.h"
#include "function_query.h"
#include "protection_strings.h"
#include "resource.h"

namespace {

// Function number put into the driver utility query; a nonzero answer switches the dialog to the
// compact layout.
constexpr WORD kCompactLayoutFunction = 327;

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(CZepStorageProtectionDlg, CZepInterfaceDialog)

BEGIN_MESSAGE_MAP(CZepStorageProtectionDlg, CZepInterfaceDialog)
  ON_BN_CLICKED(IDC_ENABLE_CHECK, &CZepStorageProtectionDlg::OnEnableClicked)
  ON_BN_CLICKED(IDC_BALLOON_CHECK, &CZepStorageProtectionDlg::OnBalloonClicked)
  ON_BN_CLICKED(IDC_LOW_RADIO, &CZepStorageProtectionDlg::OnLowClicked)
  ON_BN_CLICKED(IDC_MID_RADIO, &CZepStorageProtectionDlg::OnMidClicked)
  ON_BN_CLICKED(IDC_HIGH_RADIO, &CZepStorageProtectionDlg::OnHighClicked)
  ON_BN_CLICKED(IDC_APPLY_BUTTON, &CZepStorageProtectionDlg::OnApply)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, &CZepStorageProtectionDlg::OnToolTipText)
  ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, &CZepStorageProtectionDlg::OnToolTipText)
  ON_WM_HELPINFO()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CZepStorageProtectionDlg::CZepStorageProtectionDlg(CWnd* parent)
    : CZepInterfaceDialog(IDD_ZEPSTORAGEPROTECTION_DIALOG, parent) {
  // Both icon sizes load from the same icon resource; a failed load leaves that handle null.
  const HINSTANCE instance = AfxGetInstanceHandle();
  m_bigIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 32, 32, LR_DEFAULTCOLOR));
  m_smallIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
  m_showSpare = FALSE;
  m_showHelp = FALSE;
}

// Brushes, pens, fonts, the settings record, the service reference and the
// driver-utility reference go in the reverse order of their declaration.
CZepStorageProtectionDlg::~CZepStorageProtectionDlg() { ReleaseWindowDC(); }

// Replaces any earlier record. It returns FALSE when Load fails, but the record is kept even then.
BOOL CZepStorageProtectionDlg::InitializeSettings() {
  settings = std::make_unique<ProtectionSettings>();
  return settings->Load() ? TRUE : FALSE;
}

void CZepStorageProtectionDlg::DoDataExchange(CDataExchange* dx) {
  CZepInterfaceDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_BALLOON_CHECK, balloonBox);
  DDX_Control(dx, IDC_ENABLE_CHECK, enableBox);
  DDX_Control(dx, IDC_LOW_RADIO, lowRadio);
  DDX_Control(dx, IDC_MID_RADIO, midRadio);
  DDX_Control(dx, IDC_HIGH_RADIO, highRadio);
}

BOOL CZepStorageProtectionDlg::OnInitDialog() {
  // The outer width and height come from dialog_layout whatever the template says; the window's
  // left and top stay where they are.
  ApplyWindowSize();

  serviceClient.Connect();
  // Without the service the dialog closes through CDialog::OnCancel before any font or DC exists,
  // so there is nothing to release yet.
  if (!serviceClient.QueryAvailable()) {
    CDialog::OnCancel();
    return FALSE;
  }

  // Must run before the WM_SETFONT calls here and in SetCaptions, which pass normalFont's handle,
  // and before PlaceHelpLink, which measures on the window DC created here.
  CreateDrawingResources();
  // Sets compactLayout, which PlaceControls, HideSensitivityGroup, OnPaint and DrawTexts all read;
  // it must therefore run before them.
  QueryCompactLayout();
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(normalFont.GetSafeHandle()), TRUE);
  // The base OnInitDialog runs DoDataExchange, which attaches the member controls; ShowSettings
  // and every later step rely on that.
  CZepInterfaceDialog::OnInitDialog();
  ShowSettings();
  SetWindowText(LoadText(protection_strings::kTitle));
  SetCaptions();
  PlaceHelpLink();
  PlaceControls();
  EnableToolTips(TRUE);
  HideSensitivityGroup();
  return TRUE;
}

void CZepStorageProtectionDlg::ApplyWindowSize() {
  CRect outer;
  GetWindowRect(&outer);
  MoveWindow(outer.left, outer.top, dialog_layout::kOuterWidth, dialog_layout::kOuterHeight, TRUE);
}

void CZepStorageProtectionDlg::QueryCompactLayout() {
  // With no library instance, compactLayout keeps its previous value, which starts at 0.
  if (DriverUtilityLibrary* library = DriverUtilityLibrary::GetInstance()) {
    FunctionQuery query{1, 0, kCompactLayoutFunction, 0, 0, 0};
    // Any nonzero answer counts as compact, because every reader tests compactLayout != 0.
    compactLayout = static_cast<DWORD>(library->IsSupportedFunction(&query));
  }
}

void CZepStorageProtectionDlg::ShowSettings() {
  // Any nonzero stored Enable or Balloon value shows as checked.
  enableBox.SetCheck(settings->Enable != 0 ? BST_CHECKED : BST_UNCHECKED);
  balloonBox.SetCheck(settings->Balloon != 0 ? BST_CHECKED : BST_UNCHECKED);
  // Reads back the box just set, so the balloon box and the radios start enabled only when
  // protection is on.
  EnableDependentControls(enableBox.GetCheck() == BST_CHECKED);
  switch (settings->Sense) {
    case SenseMid: midRadio.SetCheck(BST_CHECKED); break;
    case SenseHigh: highRadio.SetCheck(BST_CHECKED); break;
    case SenseLow: lowRadio.SetCheck(BST_CHECKED); break;
    default: break;  // an unknown level from the registry shows no choice and is kept
  }
}

void CZepStorageProtectionDlg::SetCaptions() {
  struct Caption {
    CWnd* control;
    UINT text;
  };
  const Caption captions[] = {
      {&enableBox, protection_strings::kEnableCaption}, {&balloonBox, protection_strings::kBalloonCaption},
      {&lowRadio, protection_strings::kLowCaption},     {&midRadio, protection_strings::kMidCaption},
      {&highRadio, protection_strings::kHighCaption},
  };
  // Each control gets normalFont first, then its caption from the string table.
  for (const Caption& c : captions) {
    c.control->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(normalFont.GetSafeHandle()), TRUE);
    c.control->SetWindowText(LoadText(c.text));
  }
}

// The link has no window of its own in this dialog (help is reached with F1),
// so these calls reach no window; the measurement still runs on the window DC
// in its default font.
void CZepStorageProtectionDlg::PlaceHelpLink() {
  const CString caption = LoadText(protection_strings::kHelp);
  if (helpLink.GetSafeHwnd() != nullptr) {
    helpLink.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(normalFont.GetSafeHandle()), TRUE);
    helpLink.SetWindowText(caption);
  }
  // DT_CALCRECT grows this 1 x 1 rectangle to the text's extent. Without a window DC it stays 1 x
  // 1, and the placement is computed from those values.
  CRect measured(0, 0, 1, 1);
  if (windowDC) windowDC->DrawText(caption, &measured, DT_CALCRECT);
  const dialog_layout::LinkPlacement place = dialog_layout::HelpLinkPlacement(measured.right, measured.bottom);
  if (helpLink.GetSafeHwnd() != nullptr) {
    helpLink.SetWindowPos(&CWnd::wndTop, place.left, 0, place.width, place.height, SWP_SHOWWINDOW);
  }
}

void CZepStorageProtectionDlg::PlaceControls() {
  struct Placed {
    CWnd* control;
    dialog_layout::Control which;
  };
  const Placed controls[] = {
      {&enableBox, dialog_layout::Control::EnableBox}, {&balloonBox, dialog_layout::Control::BalloonBox},
      {&lowRadio, dialog_layout::Control::LowRadio},   {&midRadio, dialog_layout::Control::MidRadio},
      {&highRadio, dialog_layout::Control::HighRadio},
  };
  for (const Placed& p : controls) {
    // A control with no origin for the current layout keeps its template position.
    const std::optional<POINT> origin = dialog_layout::ControlOrigin(p.which, compactLayout != 0);
    if (!origin) continue;
    CRect client;
    p.control->GetClientRect(&client);
    // Only the position changes; the width and height are taken from the control's current client
    // rectangle.
    p.control->MoveWindow(origin->x, origin->y, client.Width(), client.Height(), TRUE);
  }
}

void CZepStorageProtectionDlg::HideSensitivityGroup() {
  // Only the compact layout hides the three radios; in the full layout they stay visible.
  if (compactLayout == 0) return;
  for (int id : {IDC_LOW_RADIO, IDC_MID_RADIO, IDC_HIGH_RADIO}) {
    // An id with no child window gives null and is skipped.
    if (CWnd* radio = GetDlgItem(id)) radio->ShowWindow(SW_HIDE);
  }
}

// The enable box itself is left enabled, so protection can always be switched back on.
void CZepStorageProtectionDlg::EnableDependentControls(BOOL enable) {
  balloonBox.EnableWindow(enable);
  lowRadio.EnableWindow(enable);
  midRadio.EnableWindow(enable);
  highRadio.EnableWindow(enable);
}

void CZepStorageProtectionDlg::OnEnableClicked() {
  const BOOL checked = enableBox.GetCheck() == BST_CHECKED;
  // Unchecking stores 0. Checking turns only a stored 0 into 1, so a stored 2, for example, stays
  // 2.
  if (checked) {
    if (settings->Enable == 0) settings->Enable = 1;  // a stored nonzero value is kept
  } else {
    settings->Enable = 0;
  }
  EnableDependentControls(checked);
  EnableApply(TRUE);
  // The label colour follows Enable, so the texts are redrawn at once on the held window DC rather
  // than waiting for a paint.
  if (windowDC) DrawTexts(windowDC.get());
}

void CZepStorageProtectionDlg::OnBalloonClicked() {
  // Stored as exactly 1 or 0, whatever value was loaded.
  settings->Balloon = balloonBox.GetCheck() == BST_CHECKED ? 1 : 0;
  EnableApply(TRUE);
}

void CZepStorageProtectionDlg::OnLowClicked() {
  settings->Sense = SenseLow;
  EnableApply(TRUE);
}

void CZepStorageProtectionDlg::OnMidClicked() {
  settings->Sense = SenseMid;
  EnableApply(TRUE);
}

void CZepStorageProtectionDlg::OnHighClicked() {
  settings->Sense = SenseHigh;
  EnableApply(TRUE);
}

void CZepStorageProtectionDlg::ApplyIfEnabled() {
  // The enabled state of Apply serves as the pending-changes flag: with no click since the last
  // apply, nothing is sent.
  if (!IsApplyEnabled()) return;
  // Whatever the service answers, the values count as handed over.
  serviceClient.ApplySettings(static_cast<LONG>(settings->Enable), static_cast<LONG>(settings->Balloon),
                              static_cast<LONG>(settings->Sense));
  EnableApply(FALSE);
}

void CZepStorageProtectionDlg::OnApply() { ApplyIfEnabled(); }

void CZepStorageProtectionDlg::OnOK() {
  // Pending changes are sent first. The fonts and the DC are then freed before the base class
  // closes the window, so ReleaseDC still has a valid window handle.
  ApplyIfEnabled();
  ReleaseFonts();
  ReleaseWindowDC();
  CZepInterfaceDialog::OnOK();
}

void CZepStorageProtectionDlg::OnCancel() {
  ReleaseFonts();
  ReleaseWindowDC();
  // Closes without applying, so settings changed by clicks are not sent to the service.
  CDialog::OnCancel();
}

void CZepStorageProtectionDlg::ReleaseFonts() {
  normalFont.DeleteObject();
  boldFont.DeleteObject();
}

void CZepStorageProtectionDlg::ReleaseWindowDC() {
  if (!windowDC) return;
  // Detaching first stops the CDC destructor from deleting the handle. The DC is returned to the
  // window only while the window still exists.
  const HDC hdc = windowDC->Detach();
  if (hdc != nullptr && GetSafeHwnd() != nullptr) ::ReleaseDC(GetSafeHwnd(), hdc);
  // Leaves windowDC empty, so a second call, such as the destructor's after OnOK, returns at once.
  windowDC.reset();
}
