/*
 * Shows a modal message box drawn by the toolkit. TarvelMessageBox builds an in-memory dialog
 * template with no controls and runs MessageBoxDialog from it. At init the dialog measures its
 * text and gets its rectangles from layout_message_box. It then resizes its frame to that client
 * size, centres itself and creates its one OK button. Paint draws body, icon and text by hand from
 * the same layout, and OK and Cancel both end the box with IDOK.
 */
#include <cstring>
#include <string>
#include <vector>

#include "Trv.h"
#include "plat/toolkit/look.h"
#include "plat/toolkit/message_box_layout.h"

namespace {

constexpr COLORREF kBody = RGB(255, 255, 255);
constexpr COLORREF kFooter = RGB(240, 240, 240);
constexpr COLORREF kFooterLine = RGB(223, 223, 223);
// Measuring and drawing use the same flags, so the laid-out rectangle fits the drawn text.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

// A template without controls: the box sizes itself and makes its button.
// Kept in DWORDs so that it is aligned as a template must be.
std::vector<DWORD> box_template() {
  // Built as 16-bit words in template order, then copied into DWORDs for 4-byte alignment. An odd
  // word count is rounded up, leaving a zero pad word.
  std::vector<WORD> words;
  auto put_dword = [&](DWORD v) {
    words.push_back(LOWORD(v));
    words.push_back(HIWORD(v));
  };
  // DS_SETFONT makes the point size and face name at the end part of the template.
  put_dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  put_dword(WS_EX_DLGMODALFRAME);
  words.push_back(0);                                  // no items
  // A placeholder size in dialog units; OnInitDialog resizes the window.
  for (int i = 0; i < 4; ++i) words.push_back(i < 2 ? 0 : 100);  // x, y, cx, cy
  words.push_back(0);                                  // no menu
  words.push_back(0);                                  // the dialog class
  words.push_back(0);                                  // empty title
  words.push_back(9);                                  // point size
  for (char16_t c : std::u16string_view(u"Tahoma")) words.push_back(c);
  words.push_back(0);
  std::vector<DWORD> out((words.size() + 1) / 2, 0);
  std::memcpy(out.data(), words.data(), words.size() * sizeof(WORD));
  return out;
}

class MessageBoxDialog : public CDialog {
 public:
  MessageBoxDialog(const CString& text, const CString& caption, UINT type)
      : text_(text), caption_(caption), icon_(type & MB_ICONMASK) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowText(caption_);
    // The layout is needed before sizing, painting and the button. The text is measured after the
    // base init, with the dialog's font.
    layout_ = plat::toolkit::layout_message_box(MeasureText(), icon_ != 0);
    RECT outer{0, 0, layout_.client.cx, layout_.client.cy};
    ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    ok_.Create(u"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, layout_.button, this, IDOK);
    ok_.SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), TRUE);
    GotoDlgCtrl(&ok_);
    // FALSE keeps the focus that GotoDlgCtrl put on OK.
    return FALSE;
  }

  // Every way out of the box is OK.
  void OnOK() override { EndDialog(IDOK); }
  void OnCancel() override { EndDialog(IDOK); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // Nothing is erased; Paint fills the body and footer itself.
    if (message == WM_ERASEBKGND) return TRUE;
    if (message == WM_PAINT) {
      Paint();
      return 0;
    }
    return CDialog::WindowProc(message, wparam, lparam);
  }

 private:
  // Null when the dialog has no font; callers then fall back to DEFAULT_GUI_FONT.
  HFONT Font() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

  SIZE MeasureText() {
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
    // A height of 1 is only a start: DT_CALCRECT wraps at kMessageTextWidth and moves the bottom
    // down to fit every line.
    RECT r{0, 0, plat::toolkit::kMessageTextWidth, 1};
    ::DrawTextW(dc.m_hDC, text_.GetString(), text_.GetLength(), &r, kTextFormat | DT_CALCRECT);
    ::SelectObject(dc.m_hDC, old);
    return SIZE{r.right - r.left, r.bottom - r.top};
  }

  void Paint() {
    CPaintDC dc(this);
    HDC hdc = dc.m_hDC;
    if (!hdc) return;
    const int saved = ::SaveDC(hdc);
    RECT body{0, 0, layout_.client.cx, layout_.footer.top};
    dc.FillSolidRect(&body, kBody);
    dc.FillSolidRect(&layout_.footer, kFooter);
    // A one-pixel line along the footer's top edge, across the whole client width.
    dc.FillSolidRect(layout_.footer.left, layout_.footer.top, layout_.client.cx, 1, kFooterLine);
    if (icon_) plat::toolkit::paint_message_icon(hdc, layout_.icon, icon_);
    ::SelectObject(hdc, Font() ? static_cast<HGDIOBJ>(Font()) : GetStockObject(DEFAULT_GUI_FONT));
    ::SetBkMode(hdc, TRANSPARENT);
    ::SetTextColor(hdc, RGB(0, 0, 0));
    // A copy, because DrawTextW takes a non-const rectangle.
    RECT text = layout_.text;
    ::DrawTextW(hdc, text_.GetString(), text_.GetLength(), &text, kTextFormat);
    ::RestoreDC(hdc, saved);
  }

  CString text_;
  CString caption_;
  UINT icon_;
  plat::toolkit::MessageBoxLayout layout_{};
  TarvelButton2 ok_;
};

}  // namespace

// The template vector lives until DoModal returns, and DoModal reads it when it creates the
// dialog.
int TarvelMessageBox(const CString& text, const CString& caption, UINT type, CWnd* parent) {
  const std::vector<DWORD> templ = box_template();
  MessageBoxDialog box(text, caption, type);
  box.InitModalIndirect(reinterpret_cast<LPCDLGTEMPLATEW>(templ.data()), parent);
  // EndDialog here only ever passes IDOK.
  return static_cast<int>(box.DoModal());
}
