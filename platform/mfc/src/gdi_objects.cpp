/*
 * Wraps pens, brushes and fonts in CGdiObject and its subclasses. The Create functions make the
 * platform object and Attach it, which registers the wrapper as permanent in the per-thread
 * gdi_map. Detach unregisters the handle and hands it back. DeleteObject, which the destructor
 * also runs, detaches and then deletes the handle. Each class's FromHandle goes through
 * wrapper_for, which returns the permanent wrapper if it is of the requested class, or else a
 * temporary of that class owned by the map.
 */
#include "afxwin.h"
#include "handle_maps.h"

using plat::mfc::gdi_map;

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)

namespace {

// The permanent object of the handle when it is of the wanted class, else a
// temporary of that class.
template <class T>
T* wrapper_for(HGDIOBJ handle) {
  if (handle == nullptr) return nullptr;
  // A permanent of another class is passed over. For example, a plain CGdiObject asked for as a
  // CPen fails IsKindOf, so a temporary CPen is made.
  if (CGdiObject* permanent = gdi_map().permanent(handle); permanent && permanent->IsKindOf(RUNTIME_CLASS(T))) {
    return static_cast<T*>(permanent);
  }
  // The key includes the class, so one handle can have one temporary per requested class at the
  // same time.
  return static_cast<T*>(gdi_map().temporary(handle, RUNTIME_CLASS(T), [handle] {
    auto object = std::make_unique<T>();
    object->m_hObject = handle;
    return object;
  }));
}

}  // namespace

// DeleteObject returns FALSE at once for a null handle, so a detached object deletes nothing.
CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ handle) { return wrapper_for<CGdiObject>(handle); }

BOOL CGdiObject::Attach(HGDIOBJ handle) {
  if (handle == nullptr || m_hObject != nullptr) return FALSE;
  // A handle already owned by another permanent object is refused, and m_hObject stays null.
  if (!gdi_map().add_permanent(handle, this)) return FALSE;
  m_hObject = handle;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ handle = m_hObject;
  if (handle != nullptr) gdi_map().remove_permanent(handle, this);
  m_hObject = nullptr;
  return handle;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  // Stock objects are shared; deleting one is a no-op for the platform anyway.
  return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int count, LPVOID buffer) const { return ::GetObjectW(m_hObject, count, buffer); }
UINT CGdiObject::GetObjectType() const { return ::GetObjectType(m_hObject); }
// A null from GetStockObject makes Attach return FALSE.
BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

// Pens
CPen::CPen(int style, int width, COLORREF color) {
  // A failed creation throws from the constructor, so the object is never left without a handle.
  if (!CreatePen(style, width, color)) AfxThrowNotSupportedException();
}
CPen* PASCAL CPen::FromHandle(HPEN handle) { return wrapper_for<CPen>(handle); }
// If ::CreatePen returns null, Attach refuses it and the call returns FALSE.
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
BOOL CPen::CreatePenIndirect(LPLOGPEN pen) { return pen ? Attach(::CreatePenIndirect(pen)) : FALSE; }
int CPen::GetLogPen(LOGPEN* pen) const { return ::GetObjectW(m_hObject, sizeof(LOGPEN), pen); }

// Brushes
CBrush::CBrush(COLORREF color) {
  if (!CreateSolidBrush(color)) AfxThrowNotSupportedException();
}
CBrush* PASCAL CBrush::FromHandle(HBRUSH handle) { return wrapper_for<CBrush>(handle); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* brush) { return brush ? Attach(::CreateBrushIndirect(brush)) : FALSE; }
// The system color is read once, so the brush does not follow later color changes.
BOOL CBrush::CreateSysColorBrush(int index) { return Attach(::CreateSolidBrush(GetSysColor(index))); }
int CBrush::GetLogBrush(LOGBRUSH* brush) const { return ::GetObjectW(m_hObject, sizeof(LOGBRUSH), brush); }

// Fonts
CFont* PASCAL CFont::FromHandle(HFONT handle) { return wrapper_for<CFont>(handle); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strike_out, BYTE charset, BYTE out_precision, BYTE clip_precision,
                       BYTE quality, BYTE pitch_and_family, LPCWSTR face_name) {
  return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strike_out, charset,
                              out_precision, clip_precision, quality, pitch_and_family, face_name));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font) { return font ? Attach(::CreateFontIndirectW(font)) : FALSE; }

BOOL CFont::CreatePointFont(int point_size_tenths, LPCWSTR face_name, CDC* dc) {
  LOGFONT lf{};
  // Without a DC, the screen DC is borrowed only to read the vertical DPI and is released at once.
  HDC hdc = dc ? dc->m_hDC : ::GetDC(nullptr);
  const int dpi = hdc ? GetDeviceCaps(hdc, LOGPIXELSY) : 96;
  if (!dc && hdc) ::ReleaseDC(nullptr, hdc);
  // Converts tenths of a point to pixels, rounding through +360. For 120 at 96 dpi, (11520 + 360)
  // / 720 gives 16, so lfHeight is -16. The negative value asks GDI for character height.
  lf.lfHeight = -((point_size_tenths * (dpi > 0 ? dpi : 96) + 360) / 720);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  // At most LF_FACESIZE - 1 characters are copied, so the zeroed last element keeps the name
  // terminated. Longer names are cut.
  for (int i = 0; face_name && face_name[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face_name[i];
  return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* font) const { return ::GetObjectW(m_hObject, sizeof(LOGFONT), font); }
