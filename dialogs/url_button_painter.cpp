/*
 * Paints the link button. Each state fills the rectangle white and draws the caption in that
 * state's colour. DrawButtonText underlines by copying the DC's current font, and DrawFocus traces
 * a dotted frame. Every GDI object made here is deleted, and the mode, colour and font are
 * restored before returning.
 */
#include "url_button_painter.h"

URLButtonPainter::~URLButtonPainter() = default;

void URLButtonPainter::DrawState0(CDC* dc, const RECT& rect, const CString& caption) {
  DrawState(dc, rect, caption, kLinkNormal);
}
void URLButtonPainter::DrawState1(CDC* dc, const RECT& rect, const CString& caption) {
  DrawState(dc, rect, caption, kLinkHot);
}
void URLButtonPainter::DrawState2(CDC* dc, const RECT& rect, const CString& caption) {
  DrawState(dc, rect, caption, kLinkPressed);
}
void URLButtonPainter::DrawState3(CDC* dc, const RECT& rect, const CString& caption) {
  DrawState(dc, rect, caption, kLinkDisabled);
}

void URLButtonPainter::DrawState(CDC* dc, const RECT& rect, const CString& caption, COLORREF colour) {
  if (dc == nullptr) return;
  HBRUSH white = ::CreateSolidBrush(kLinkGround);
  ::FillRect(dc->m_hDC, &rect, white);
  ::DeleteObject(white);
  DrawButtonText(dc, rect, colour, caption);
}

void URLButtonPainter::DrawButtonText(CDC* dc, const RECT& rect, COLORREF colour, const CString& caption) {
  if (dc == nullptr) return;
  HDC hdc = dc->m_hDC;
  // Transparent mode lets the text ink sit on the white fill instead of drawing its own background
  // box.
  const int old_mode = ::SetBkMode(hdc, TRANSPARENT);
  // The current font, underlined. When it cannot be read the text goes out
  // in the current font as it is.
  HFONT underlined = nullptr;
  LOGFONTW lf{};
  // GetObjectW returns the number of bytes written; only a complete LOGFONTW is copied and marked
  // underlined.
  if (::GetObjectW(::GetCurrentObject(hdc, OBJ_FONT), sizeof lf, &lf) == static_cast<int>(sizeof lf)) {
    lf.lfUnderline = 1;
    underlined = ::CreateFontIndirectW(&lf);
  }
  // Selecting the copy is what draws the underline. old_font stays null when no copy was made, so
  // nothing is reselected.
  HGDIOBJ old_font = underlined ? ::SelectObject(hdc, underlined) : nullptr;
  const COLORREF old_colour = ::SetTextColor(hdc, colour);
  RECT r = rect;
  ::DrawTextW(hdc, caption.GetString(), caption.GetLength(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  ::SetTextColor(hdc, old_colour);
  ::SetBkMode(hdc, old_mode);
  if (old_font) ::SelectObject(hdc, old_font);
  if (underlined) ::DeleteObject(underlined);
}

void URLButtonPainter::DrawFocus(CDC* dc, const RECT& rect) {
  if (dc == nullptr) return;
  HDC hdc = dc->m_hDC;
  const LOGBRUSH brush{BS_SOLID, 0x00000000, 0};
  // A cosmetic PS_ALTERNATE pen sets every other pixel. The path stops at right-1 and bottom-1
  // because those RECT edges are exclusive, so the dots land on the rectangle's outermost pixels.
  HPEN pen = ::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
  HGDIOBJ old = pen ? ::SelectObject(hdc, pen) : nullptr;
  ::MoveToEx(hdc, rect.left, rect.top, nullptr);
  ::LineTo(hdc, rect.right - 1, rect.top);
  ::LineTo(hdc, rect.right - 1, rect.bottom - 1);
  ::LineTo(hdc, rect.left, rect.bottom - 1);
  ::LineTo(hdc, rect.left, rect.top);
  if (old) ::SelectObject(hdc, old);
  if (pen) ::DeleteObject(pen);
}
