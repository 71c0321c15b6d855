/*
 * Wraps a device-context handle in CDC and its window-bound subclasses, passing each drawing call
 * straight to the matching GDI function on m_hDC. Attach registers the object as the permanent
 * wrapper of its handle in the per-thread dc_map, and Detach or the destructor remove that entry.
 * FromHandle returns that permanent wrapper, or else a temporary CDC owned by the map. Selection
 * and current-object calls return GDI wrappers through the GDI classes' FromHandle, so their
 * results may be temporaries. CPaintDC, CClientDC and CWindowDC get and attach a handle in their
 * constructor, then detach and release it in their destructor.
 */
#include "afxwin.h"
#include "handle_maps.h"

using plat::mfc::dc_map;

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CDC::~CDC() {
  // remove_permanent erases the entry only while it still points at this object. The destructor
  // only unregisters the handle and never deletes the DC itself.
  if (m_hDC != nullptr) dc_map().remove_permanent(m_hDC, this);
  m_hDC = nullptr;
}

CDC* PASCAL CDC::FromHandle(HDC hdc) {
  if (hdc == nullptr) return nullptr;
  // An object that attached this handle is returned itself, so callers share it instead of getting
  // a separate temporary.
  if (CDC* permanent = dc_map().permanent(hdc)) return permanent;
  // The temporary is keyed by the handle and CDC's runtime class, so repeated calls for one hdc
  // return the same object until temporaries are freed. The lambda runs only when that slot is
  // empty.
  return dc_map().temporary(hdc, RUNTIME_CLASS(CDC), [hdc] {
    auto dc = std::make_unique<CDC>();
    dc->m_hDC = hdc;
    dc->m_hAttribDC = hdc;
    return dc;
  });
}

BOOL CDC::Attach(HDC hdc) {
  if (hdc == nullptr || m_hDC != nullptr) return FALSE;
  // add_permanent uses emplace, so it fails when another object already owns the handle. In that
  // case m_hDC stays null and the call returns FALSE.
  if (!dc_map().add_permanent(hdc, this)) return FALSE;
  m_hDC = hdc;
  m_hAttribDC = hdc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hdc = m_hDC;
  // The handle goes back to the caller unchanged. No GDI call is made, so the caller now decides
  // its fate.
  if (hdc != nullptr) dc_map().remove_permanent(hdc, this);
  m_hDC = nullptr;
  m_hAttribDC = nullptr;
  return hdc;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  // Detach unregisters the handle and clears both fields before the handle is deleted, so the
  // object can be attached again afterwards.
  return ::DeleteDC(Detach());
}

int CDC::SaveDC() { return ::SaveDC(m_hDC); }
BOOL CDC::RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

CGdiObject* CDC::SelectStockObject(int index) {
  // The previously selected object comes back through FromHandle, which usually means a temporary
  // wrapper.
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}
CPen* CDC::SelectObject(CPen* pen) {
  if (pen == nullptr) return nullptr;
  // A null result from ::SelectObject gives a null pointer, because FromHandle returns null for a
  // null handle.
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen->m_hObject)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  if (brush == nullptr) return nullptr;
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush->m_hObject)));
}
CFont* CDC::SelectObject(CFont* font) {
  if (font == nullptr) return nullptr;
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font->m_hObject)));
}
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  if (object == nullptr) return nullptr;
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject));
}
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
CBrush* CDC::GetCurrentBrush() const {
  return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
UINT CDC::SetTextAlign(UINT flags) { return ::SetTextAlign(m_hDC, flags); }

void CDC::FillRect(LPCRECT rect, CBrush* brush) {
  if (rect && brush) ::FillRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}
void CDC::FrameRect(LPCRECT rect, CBrush* brush) {
  if (rect && brush) ::FrameRect(m_hDC, rect, static_cast<HBRUSH>(brush->m_hObject));
}
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  if (!rect) return;
  // A brush is made for each call and deleted after the fill, so the brush selected into the DC
  // stays untouched.
  HBRUSH brush = ::CreateSolidBrush(color);
  if (!brush) return;
  ::FillRect(m_hDC, rect, brush);
  ::DeleteObject(brush);
}
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // cx and cy are extents, not corners. For example, (10, 20, 30, 5) fills the rect with left 10,
  // top 20, right 40 and bottom 25.
  const RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}
BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
BOOL CDC::Rectangle(LPCRECT rect) { return rect ? ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom) : FALSE; }
CPoint CDC::MoveTo(int x, int y) {
  // If MoveToEx fails, the zero start value makes the returned point (0, 0).
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}
CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }
BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::LineTo(POINT point) { return ::LineTo(m_hDC, point.x, point.y); }
CPoint CDC::GetCurrentPosition() const {
  POINT p{0, 0};
  ::GetCurrentPositionEx(m_hDC, &p);
  return CPoint(p);
}
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::DrawFocusRect(LPCRECT rect) { return ::DrawFocusRect(m_hDC, rect); }

int CDC::DrawText(LPCWSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawTextW(m_hDC, text, count, rect, format);
}
int CDC::DrawText(const CString& text, LPRECT rect, UINT format) {
  return ::DrawTextW(m_hDC, text, text.GetLength(), rect, format);
}
BOOL CDC::TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
BOOL CDC::TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text, text.GetLength()); }
CSize CDC::GetTextExtent(LPCWSTR text, int count) const {
  SIZE size{0, 0};
  // With null text, GDI is not called and the extent stays 0 by 0.
  if (text != nullptr) ::GetTextExtentPoint32W(m_hDC, text, count, &size);
  return CSize(size);
}
CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
BOOL CDC::GetTextMetrics(LPTEXTMETRICW metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }
int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}
int CDC::IntersectClipRect(LPCRECT rect) {
  // For a null rect it returns 0, which is GDI's ERROR region result.
  return rect ? ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom) : 0;
}
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

// Window DCs
CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(AfxSafeHwnd(wnd)) {
  HDC hdc = ::BeginPaint(m_hWnd, &m_ps);
  // Throws a heap-allocated CNotSupportedException when BeginPaint gives no DC or the handle is
  // already permanently attached to another object.
  if (hdc == nullptr || !Attach(hdc)) AfxThrowNotSupportedException();
}
CPaintDC::~CPaintDC() {
  // Detaching first leaves no map entry pointing at a DC that EndPaint ends.
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(AfxSafeHwnd(wnd)) {
  HDC hdc = ::GetDC(m_hWnd);
  if (hdc == nullptr || !Attach(hdc)) AfxThrowNotSupportedException();
}
// Detach runs as the argument, so the map entry is gone before ReleaseDC gets the handle.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(AfxSafeHwnd(wnd)) {
  // GetWindowDC covers the whole window, nonclient area included, while CClientDC gets only the
  // client area.
  HDC hdc = ::GetWindowDC(m_hWnd);
  if (hdc == nullptr || !Attach(hdc)) AfxThrowNotSupportedException();
}
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }
