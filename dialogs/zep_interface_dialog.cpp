/*
 * Builds the settings dialog's button row at run time. OnInitDialog counts the shown buttons, fits
 * their width to the client width, grows the window by a strip, creates one shared font from
 * string resources, and creates each shown button inside that strip. EnableApply and
 * IsApplyEnabled keep the Apply state in a member whether or not the Apply button exists. Show
 * flags and icons must be set before the dialog starts, since OnInitDialog reads them once.
 */
#include "zep_interface_dialog.h"

#include "button_row.h"
#include "token_membership.h"

namespace {

// String resource ids of the five captions, each loaded when its button is made.
constexpr UINT kCaptionOk = 6001;
constexpr UINT kCaptionCancel = 6002;
constexpr UINT kCaptionApply = 6003;
constexpr UINT kCaptionSpare = 6004;
constexpr UINT kCaptionHelp = 6005;
// String resources for the font face and the size class; button_row::FontHeight turns the class
// into a height (16 in English, 12 in Japanese per the tests).
constexpr UINT kFontFace = 10001;
constexpr UINT kFontSizeClass = 10002;

constexpr DWORD kDefaultStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON;
constexpr DWORD kPlainStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// Apply starts disabled, matching IsApplyEnabled being false before EnableApply is called.
constexpr DWORD kApplyStyle = WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP | BS_PUSHBUTTON;

}  // namespace

IMPLEMENT_DYNAMIC(CZepInterfaceDialog, TarvelDialog2)

BEGIN_MESSAGE_MAP(CZepInterfaceDialog, TarvelDialog2)
  ON_WM_SYSCOMMAND()
  ON_COMMAND(IDHELP, &CWnd::OnHelp)
END_MESSAGE_MAP()

CZepInterfaceDialog::CZepInterfaceDialog(UINT template_id, CWnd* parent) : TarvelDialog2(template_id, parent) {}

// The shared button font lives until the dialog object is destroyed, because every created button
// holds its handle.
CZepInterfaceDialog::~CZepInterfaceDialog() { m_buttonFont.DeleteObject(); }

// System commands get the window's own default processing.
void CZepInterfaceDialog::OnSysCommand(UINT, LPARAM) { Default(); }

BOOL CZepInterfaceDialog::OnInitDialog() {
  AbstractDialog::OnInitDialog();

  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon));

  struct Button {
    TarvelButton2& control;
    BOOL shown;
    UINT id;
    UINT caption;
    DWORD style;
  };
  const Button buttons[] = {
      {m_okButton, m_showOK, IDOK, kCaptionOk, kDefaultStyle},
      {m_cancelButton, m_showCancel, IDCANCEL, kCaptionCancel, kPlainStyle},
      {m_applyButton, m_showApply, IDC_APPLY_BUTTON, kCaptionApply, kApplyStyle},
      {m_spareButton, m_showSpare, IDC_SPARE_BUTTON, kCaptionSpare, kPlainStyle},
      {m_helpButton, m_showHelp, IDHELP, kCaptionHelp, kPlainStyle},
  };
  // The shown count sets both the fitted width and how many slots ButtonRect divides the row into.
  for (const Button& b : buttons) m_buttonCount += b.shown ? 1 : 0;

  CRect client;
  GetClientRect(&client);
  // The width is fitted to the client width before growth. The tests expect three buttons in 485
  // to keep 112, and five to shrink to 87.
  m_buttonWidth = button_row::FitWidth(m_buttonWidth, m_buttonCount, static_cast<UINT>(client.Width()));

  CRect window;
  GetWindowRect(&window);
  // Growing the outer window by kStripHeight grows the client by the same amount; the tests expect
  // 53 pixels.
  MoveWindow(window.left, window.top, window.Width(), window.Height() + button_row::kStripHeight, TRUE);

  CString size_class;
  size_class.LoadString(kFontSizeClass);
  CString face;
  face.LoadString(kFontFace);
  // Deleting first lets CreateFont attach to an empty object if OnInitDialog runs again.
  m_buttonFont.DeleteObject();
  m_buttonFont.CreateFont(button_row::FontHeight(size_class.view()), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_LH_ANGLES, CLEARTYPE_QUALITY,
                          DEFAULT_PITCH | FF_DONTCARE, face);

  // The client rect is re-read after the growth, so button rects are measured from the new bottom.
  GetClientRect(&client);
  UINT index = 0;
  for (const Button& b : buttons) {
    if (!b.shown) continue;
    // index advances only for shown buttons, so hidden ones leave no gap in the row.
    const RECT rect = button_row::ButtonRect(client, m_buttonWidth, m_buttonCount, index++);
    CString caption;
    caption.LoadString(b.caption);
    b.control.Create(caption, b.style, rect, this, b.id);
    b.control.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_buttonFont.GetSafeHandle()), TRUE);
  }
  return TRUE;
}

void CZepInterfaceDialog::OnOK() { TarvelDialog2::OnOK(); }

BOOL CZepInterfaceDialog::InitializeSettings() { return IsAdministrator() ? TRUE : FALSE; }

void CZepInterfaceDialog::EnableApply(BOOL enable) {
  if (m_showApply && m_applyButton.m_hWnd != nullptr) {
    // The focus moves to the next control before disabling, so it is never left on a disabled
    // button.
    if (::GetFocus() == m_applyButton.m_hWnd) SendMessage(WM_NEXTDLGCTL, 0, 0);
    m_applyButton.EnableWindow(enable);
  }
  // Recorded even without an Apply window, so the state holds before creation and when Apply is
  // hidden.
  m_applyEnabled = enable;
}

BOOL CZepInterfaceDialog::IsApplyEnabled() const { return m_applyEnabled; }
