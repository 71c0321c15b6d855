// The framework's window classes over the window system: message maps, CWnd
// with its handle map and subclassing, dialogs with data exchange, buttons,
// the GDI wrappers and the application object.
//
// Ownership rules callers rely on:
// - A CWnd is "permanent" for its HWND from Attach/SubclassWindow (or creation
//   through the framework) until Detach or the window's WM_NCDESTROY.
//   FromHandle of any other window gives a temporary wrapper that the
//   framework frees at idle time (AfxDeleteTempMaps; the end of the outermost
//   DoModal counts as idle), and as soon as its handle is gone once a
//   message of a running loop is done: never keep it.
// - GDI wrappers own their handle (the destructor deletes it) unless they are
//   temporaries from FromHandle or SelectObject, which never delete anything.
// - Message-map handlers are reached only after the HWND is attached and its
//   window procedure is the framework's (AfxWndProc); messages the map does
//   not handle, and Default() inside a handler, go to the original procedure.
#pragma once

#include <variant>

#include "afx.h"
#include "afxres.h"
#include "commctrl.h"
#include "wingdi.h"
#include "winuser.h"

// Names of the Unicode build.
using LOGFONT = LOGFONTW;
using LPLOGFONT = LOGFONTW*;
using CREATESTRUCT = CREATESTRUCTW;
using LPCREATESTRUCT = CREATESTRUCTW*;
using TOOLINFO = TOOLINFOW;
using NMTTDISPINFO = NMTTDISPINFOW;
using TOOLTIPTEXT = NMTTDISPINFOW;

// Messages of the framework itself.
constexpr UINT WM_CTLCOLOR = 0x0019;  // message-map key of all WM_CTLCOLOR* messages
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr UINT WM_HELPHITTEST = 0x0366;
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;
constexpr int CN_COMMAND = 0;

class CCmdTarget;
class CWnd;
class CDC;
class CWinApp;

// ---------------------------------------------------------------------------
// Geometry helpers

class CPoint : public POINT {
 public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x_, int y_) : POINT{x_, y_} {}
  CPoint(POINT p) : POINT(p) {}  // NOLINT
  // The point packed in a message's lParam (signed 16-bit x and y).
  explicit CPoint(LPARAM packed)
      : POINT{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(packed))),
              static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(packed)))} {}
  operator LPPOINT() { return this; }
  bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  bool operator!=(const POINT& o) const { return !(*this == o); }
};

class CSize : public SIZE {
 public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  CSize(SIZE s) : SIZE(s) {}  // NOLINT
  bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  bool operator!=(const SIZE& o) const { return !(*this == o); }
};

class CRect : public RECT {
 public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT
  CRect(LPCRECT r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}  // NOLINT
  CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  CPoint TopLeft() const { return CPoint(left, top); }
  CPoint BottomRight() const { return CPoint(right, bottom); }
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }
  void SetRect(int l, int t, int r, int b) { *this = CRect(l, t, r, b); }
  void SetRectEmpty() { *this = CRect(); }
  void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
  void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
  void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
  bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  bool operator!=(const RECT& o) const { return !(*this == o); }
};

// ---------------------------------------------------------------------------
// Message maps
//
// An entry names a message (or WM_COMMAND / WM_NOTIFY with a code and a range
// of control ids) and a handler. The handler is stored with its exact member
// function type; the signature value says how the message's parameters are
// cracked for it. A map links to its base class's map, which is searched after
// it.

enum AfxSig : UINT {
  AfxSig_end = 0,
  AfxSig_v_v,         // void ()
  AfxSig_v_u_p,       // void (UINT flags, CPoint)
  AfxSig_b_D,         // BOOL (CDC*)
  AfxSig_v_u_u_u,     // void (UINT key, UINT repeat, UINT flags)
  AfxSig_v_W,         // void (CWnd*)
  AfxSig_v_u_l,       // void (UINT, LPARAM)
  AfxSig_b_HELPINFO,  // BOOL (HELPINFO*)
  AfxSig_v_up,        // void (UINT_PTR)
  AfxSig_l_w_l,       // LRESULT (WPARAM, LPARAM)
  AfxSig_i_CREATE,    // int (LPCREATESTRUCT)
  AfxSig_v_u_i_i,     // void (UINT, int, int)
  AfxSig_u_v,         // UINT ()
  AfxSig_v_i_DRAW,    // void (int, LPDRAWITEMSTRUCT)
  AfxSig_h_D_W_u,     // HBRUSH (CDC*, CWnd*, UINT)
  AfxSig_v_b_u,       // void (BOOL, UINT)
  AfxSig_v_b,         // void (BOOL)
  AfxSig_cmd_v,       // void () for a command
  AfxSig_cmd_range,   // void (UINT id) for a range of commands
  AfxSig_notify_v,    // void (NMHDR*, LRESULT*)
  AfxSig_notify_ex,   // BOOL (UINT id, NMHDR*, LRESULT*); FALSE passes the notification on
};

using AfxHandler = std::variant<std::monostate,
                                void (CWnd::*)(),
                                void (CWnd::*)(UINT, CPoint),
                                BOOL (CWnd::*)(CDC*),
                                void (CWnd::*)(UINT, UINT, UINT),
                                void (CWnd::*)(CWnd*),
                                void (CWnd::*)(UINT, LPARAM),
                                BOOL (CWnd::*)(HELPINFO*),
                                void (CWnd::*)(UINT_PTR),
                                LRESULT (CWnd::*)(WPARAM, LPARAM),
                                int (CWnd::*)(LPCREATESTRUCT),
                                void (CWnd::*)(UINT, int, int),
                                UINT (CWnd::*)(),
                                void (CWnd::*)(int, LPDRAWITEMSTRUCT),
                                HBRUSH (CWnd::*)(CDC*, CWnd*, UINT),
                                void (CWnd::*)(BOOL, UINT),
                                void (CWnd::*)(BOOL),
                                void (CCmdTarget::*)(),
                                void (CCmdTarget::*)(UINT),
                                void (CCmdTarget::*)(NMHDR*, LRESULT*),
                                BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>;

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;  // window message; WM_COMMAND / WM_NOTIFY for command entries
  UINT nCode;     // notification code of command entries
  UINT nID;       // first control id of command entries
  UINT nLastID;   // last control id of command entries
  AfxSig nSig;
  AfxHandler pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();  // null for the root
  const AFX_MSGMAP_ENTRY* lpEntries;     // ends with an AfxSig_end entry
};

// Extra data of a notification on its way through OnCmdMsg.
struct AFX_NOTIFY {
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling, when a caller only asks whether a
// handler exists.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget;
  const AFX_MSGMAP_ENTRY* pEntry;
};

#define DECLARE_MESSAGE_MAP()                           \
 protected:                                             \
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();  \
  const AFX_MSGMAP* GetMessageMap() const override;     \
                                                        \
 public:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                  \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                      \
    using ThisClass [[maybe_unused]] = theClass;                                \
    using TheBaseClass [[maybe_unused]] = baseClass;                            \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                          \
  {0, 0, 0, 0, AfxSig_end, AfxHandler{}}};                                         \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                              \
  }

#define AFX_WM_ENTRY(msg, sig, type, fn) {msg, 0, 0, 0, sig, AfxHandler(static_cast<type>(fn))},

#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, AfxSig_v_v, void (CWnd::*)(), &ThisClass::OnPaint)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnMouseMove)
#define ON_WM_LBUTTONDOWN() \
  AFX_WM_ENTRY(WM_LBUTTONDOWN, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() \
  AFX_WM_ENTRY(WM_LBUTTONDBLCLK, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() \
  AFX_WM_ENTRY(WM_RBUTTONDOWN, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, AfxSig_v_u_p, void (CWnd::*)(UINT, CPoint), &ThisClass::OnRButtonUp)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, AfxSig_b_D, BOOL (CWnd::*)(CDC*), &ThisClass::OnEraseBkgnd)
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, AfxSig_v_v, void (CWnd::*)(), &ThisClass::OnMouseLeave)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, AfxSig_v_u_u_u, void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, AfxSig_v_u_u_u, void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnKeyUp)
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, AfxSig_v_u_u_u, void (CWnd::*)(UINT, UINT, UINT), &ThisClass::OnChar)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, AfxSig_v_W, void (CWnd::*)(CWnd*), &ThisClass::OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, AfxSig_v_W, void (CWnd::*)(CWnd*), &ThisClass::OnKillFocus)
#define ON_WM_SYSCOMMAND() \
  AFX_WM_ENTRY(WM_SYSCOMMAND, AfxSig_v_u_l, void (CWnd::*)(UINT, LPARAM), &ThisClass::OnSysCommand)
#define ON_WM_HELPINFO() AFX_WM_ENTRY(WM_HELP, AfxSig_b_HELPINFO, BOOL (CWnd::*)(HELPINFO*), &ThisClass::OnHelpInfo)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, AfxSig_v_up, void (CWnd::*)(UINT_PTR), &ThisClass::OnTimer)
#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, AfxSig_i_CREATE, int (CWnd::*)(LPCREATESTRUCT), &ThisClass::OnCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, AfxSig_v_v, void (CWnd::*)(), &ThisClass::OnDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, AfxSig_v_v, void (CWnd::*)(), &ThisClass::OnClose)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, AfxSig_v_u_i_i, void (CWnd::*)(UINT, int, int), &ThisClass::OnSize)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, AfxSig_u_v, UINT (CWnd::*)(), &ThisClass::OnGetDlgCode)
#define ON_WM_DRAWITEM() \
  AFX_WM_ENTRY(WM_DRAWITEM, AfxSig_v_i_DRAW, void (CWnd::*)(int, LPDRAWITEMSTRUCT), &ThisClass::OnDrawItem)
#define ON_WM_CTLCOLOR() \
  AFX_WM_ENTRY(WM_CTLCOLOR, AfxSig_h_D_W_u, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), &ThisClass::OnCtlColor)
#define ON_WM_SHOWWINDOW() \
  AFX_WM_ENTRY(WM_SHOWWINDOW, AfxSig_v_b_u, void (CWnd::*)(BOOL, UINT), &ThisClass::OnShowWindow)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, AfxSig_v_b, void (CWnd::*)(BOOL), &ThisClass::OnEnable)

// LRESULT fn(WPARAM, LPARAM) for any message.
#define ON_MESSAGE(message, memberFxn) \
  AFX_WM_ENTRY(message, AfxSig_l_w_l, LRESULT (CWnd::*)(WPARAM, LPARAM), memberFxn)

// Commands: void fn(). Write the handler as &Class::Function.
#define ON_COMMAND(id, memberFxn)                                                              \
  {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(static_cast<WORD>(id)),        \
   static_cast<UINT>(static_cast<WORD>(id)), AfxSig_cmd_v,                                      \
   AfxHandler(static_cast<void (CCmdTarget::*)()>(memberFxn))},
#define ON_COMMAND_RANGE(idFirst, idLast, memberFxn)                                           \
  {WM_COMMAND, static_cast<UINT>(CN_COMMAND), static_cast<UINT>(static_cast<WORD>(idFirst)),   \
   static_cast<UINT>(static_cast<WORD>(idLast)), AfxSig_cmd_range,                             \
   AfxHandler(static_cast<void (CCmdTarget::*)(UINT)>(memberFxn))},
#define ON_CONTROL(code, id, memberFxn)                                                         \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(static_cast<WORD>(id)),               \
   static_cast<UINT>(static_cast<WORD>(id)), AfxSig_cmd_v,                                      \
   AfxHandler(static_cast<void (CCmdTarget::*)()>(memberFxn))},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)

// Notifications: the id is the control id of the sending window.
#define ON_NOTIFY(code, id, memberFxn)                                                          \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_notify_v, \
   AfxHandler(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(memberFxn))},
#define ON_NOTIFY_RANGE(code, idFirst, idLast, memberFxn)                                       \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(idFirst), static_cast<UINT>(idLast),   \
   AfxSig_notify_v, AfxHandler(static_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(memberFxn))},
#define ON_NOTIFY_EX(code, id, memberFxn)                                                       \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_notify_ex, \
   AfxHandler(static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(memberFxn))},
#define ON_NOTIFY_EX_RANGE(code, idFirst, idLast, memberFxn)                                    \
  {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(idFirst), static_cast<UINT>(idLast),   \
   AfxSig_notify_ex, AfxHandler(static_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(memberFxn))},

// ---------------------------------------------------------------------------
// Command targets

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command or notification to this object's message map. nCode is
  // the notification code of a WM_COMMAND, or MAKELONG(code, WM_NOTIFY) of a
  // notification (pExtra then points to AFX_NOTIFY). TRUE when handled.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The first entry for a window message in this object's map chain; null
  // when none.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;

 protected:
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// ---------------------------------------------------------------------------
// GDI objects

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  CGdiObject() = default;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;
  ~CGdiObject() override;  // deletes an owned handle

  HGDIOBJ m_hObject = nullptr;

  operator HGDIOBJ() const { return m_hObject; }
  // Called on an object, never on a null pointer.
  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  static CGdiObject* PASCAL FromHandle(HGDIOBJ handle);
  BOOL Attach(HGDIOBJ handle);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int count, LPVOID buffer) const;
  UINT GetObjectType() const;
  BOOL CreateStockObject(int index);
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color);
  static CPen* PASCAL FromHandle(HPEN handle);
  BOOL CreatePen(int style, int width, COLORREF color);
  BOOL CreatePenIndirect(LPLOGPEN pen);
  int GetLogPen(LOGPEN* pen) const;
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF color);
  static CBrush* PASCAL FromHandle(HBRUSH handle);
  BOOL CreateSolidBrush(COLORREF color);
  BOOL CreateBrushIndirect(const LOGBRUSH* brush);
  BOOL CreateSysColorBrush(int index);
  int GetLogBrush(LOGBRUSH* brush) const;
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  CFont() = default;
  static CFont* PASCAL FromHandle(HFONT handle);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strike_out, BYTE charset, BYTE out_precision, BYTE clip_precision, BYTE quality,
                  BYTE pitch_and_family, LPCWSTR face_name);
  BOOL CreateFontIndirect(const LOGFONT* font);
  // Height in tenths of a point on the screen (or the given DC).
  BOOL CreatePointFont(int point_size_tenths, LPCWSTR face_name, CDC* dc = nullptr);
  int GetLogFont(LOGFONT* font) const;
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

// ---------------------------------------------------------------------------
// Device contexts

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  // Never deletes the DC: it was given (Attach) or is released by the
  // derived class that got it (CPaintDC, CClientDC, CWindowDC).
  ~CDC() override;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* PASCAL FromHandle(HDC hdc);
  BOOL Attach(HDC hdc);
  HDC Detach();
  BOOL DeleteDC();

  int SaveDC();
  BOOL RestoreDC(int saved);

  // Each returns the previously selected object as a temporary; null on failure.
  CGdiObject* SelectStockObject(int index);
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CGdiObject* SelectObject(CGdiObject* object);
  CFont* GetCurrentFont() const;
  CPen* GetCurrentPen() const;
  CBrush* GetCurrentBrush() const;

  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  UINT SetTextAlign(UINT flags);

  void FillRect(LPCRECT rect, CBrush* brush);
  void FrameRect(LPCRECT rect, CBrush* brush);
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Rectangle(LPCRECT rect);
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point);
  BOOL LineTo(int x, int y);
  BOOL LineTo(POINT point);
  CPoint GetCurrentPosition() const;
  COLORREF SetPixel(int x, int y, COLORREF color);
  COLORREF GetPixel(int x, int y) const;
  BOOL DrawFocusRect(LPCRECT rect);

  int DrawText(LPCWSTR text, int count, LPRECT rect, UINT format);
  int DrawText(const CString& text, LPRECT rect, UINT format);
  BOOL TextOut(int x, int y, LPCWSTR text, int count);
  BOOL TextOut(int x, int y, const CString& text);
  CSize GetTextExtent(LPCWSTR text, int count) const;
  CSize GetTextExtent(const CString& text) const;
  BOOL GetTextMetrics(LPTEXTMETRICW metrics) const;
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(LPCRECT rect);
  int GetClipBox(LPRECT rect) const;
};

// BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};

// GetDC / ReleaseDC of a window's client area.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

// GetWindowDC / ReleaseDC of a whole window.
class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  explicit CWindowDC(CWnd* wnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd = nullptr;
};

// ---------------------------------------------------------------------------
// Windows

class CDataExchange;

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  CWnd() = default;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;
  // Destroys a window still attached (after which no message can reach a
  // freed object).
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  // Stand-ins for the insert-after values of SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  operator HWND() const { return m_hWnd; }
  // Called on an object, never on a null pointer (AfxSafeHwnd takes a pointer).
  HWND GetSafeHwnd() const { return m_hWnd; }
  bool operator==(const CWnd& other) const { return m_hWnd == other.m_hWnd; }
  bool operator!=(const CWnd& other) const { return m_hWnd != other.m_hWnd; }

  // The permanent object of the window, else a temporary wrapper (freed at
  // idle); null for a null handle.
  static CWnd* PASCAL FromHandle(HWND hwnd);
  // The permanent object only; null when none.
  static CWnd* PASCAL FromHandlePermanent(HWND hwnd);
  static CWnd* PASCAL GetFocus();
  static CWnd* PASCAL GetActiveWindow();
  static CWnd* PASCAL GetCapture();
  static CWnd* PASCAL FindWindow(LPCWSTR class_name, LPCWSTR window_name);

  // Makes this the permanent object of `hwnd` without touching its procedure.
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Attach and route the window's messages through this object: its window
  // procedure becomes AfxWndProc and the old one is kept for DefWindowProc.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  // Restores the original procedure and detaches.
  HWND UnsubclassWindow();

  // Creates a child or top-level window of a registered class, already
  // attached and subclassed when it returns (creation messages before that
  // go to the class procedure only).
  virtual BOOL CreateEx(DWORD ex_style, LPCWSTR class_name, LPCWSTR window_name, DWORD style, int x, int y,
                        int width, int height, HWND parent, HMENU menu_or_id, LPVOID param = nullptr);
  virtual BOOL Create(LPCWSTR class_name, LPCWSTR window_name, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();

  // Message flow
  LRESULT SendMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const;
  // The current message's default processing (inside a handler).
  LRESULT Default();
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  virtual BOOL OnCommand(WPARAM wparam, LPARAM lparam);
  virtual BOOL OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result);
  // A notification the parent passes back to the control that sent it
  // (WM_DRAWITEM); TRUE when the control handled it.
  virtual BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Called after the window's last message (WM_NCDESTROY), when it is detached.
  virtual void PostNcDestroy();
  // The message being processed by this thread's innermost handler.
  static const MSG* PASCAL GetCurrentMessage();

  // Data exchange between member variables and controls.
  BOOL UpdateData(BOOL save_and_validate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  // Relations
  CWnd* GetDlgItem(int id) const;
  void GetDlgItem(int id, HWND* hwnd) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int id);
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT cmd) const;
  BOOL IsChild(const CWnd* wnd) const;

  // Geometry
  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insert_after, int x, int y, int cx, int cy, UINT flags);
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void CenterWindow(CWnd* alternate_owner = nullptr);

  // State
  BOOL ShowWindow(int cmd);
  BOOL IsWindowVisible() const;
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;
  CWnd* SetFocus();
  BOOL SetForegroundWindow();
  CWnd* SetCapture();
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

  // Text
  void SetWindowText(LPCWSTR text);
  int GetWindowText(LPWSTR buffer, int max_count) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCWSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int first_id, int last_id, int check_id);

  // Font and icon
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;

  // Painting
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);
  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);

  // Timers
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
  BOOL KillTimer(UINT_PTR id);

  // Tooltips for the window's children: a tooltip control asks this window
  // for the text of the child under the mouse with WM_NOTIFY TTN_NEEDTEXTW
  // (TTF_IDISHWND, idFrom = the child's HWND); an empty answer shows nothing.
  // FALSE deactivates the control. Children created later are covered by
  // calling it again.
  BOOL EnableToolTips(BOOL enable = TRUE);
  HWND GetToolTipHandle() const { return tooltip_; }

  // The framework's help command: offers WM_COMMANDHELP to this window and its
  // parents, and when none handles it, calls the application's OnHelp.
  afx_msg void OnHelp();

  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

 protected:
  // Default handlers: each gives the message its default processing.
  afx_msg void OnPaint();
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT ch, UINT repeat, UINT flags);
  afx_msg void OnSetFocus(CWnd* old_focus);
  afx_msg void OnKillFocus(CWnd* new_focus);
  afx_msg void OnSysCommand(UINT id, LPARAM lparam);
  // A top-level window asks the main window for ID_HELP (reaching the
  // application's OnHelp when nothing else handles it); a child gets the
  // default processing, which passes WM_HELP on to its parent.
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg UINT OnGetDlgCode();
  // Passes WM_DRAWITEM back to the control that sent it (OnChildNotify).
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctl_color);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnEnable(BOOL enable);

  WNDPROC m_pfnSuper = nullptr;  // the procedure replaced by SubclassWindow

  DECLARE_MESSAGE_MAP()

 private:
  friend LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  struct SpecialHandle {};
  CWnd(SpecialHandle, HWND special) : m_hWnd(special) {}
  void OnFinalDestroy();
  HWND tooltip_ = nullptr;
};

inline HWND AfxSafeHwnd(const CWnd* wnd) { return wnd ? wnd->m_hWnd : nullptr; }

// The framework's window procedure: finds the permanent object of the window
// and calls its WindowProc.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
WNDPROC AfxGetAfxWndProc();

// Frees this thread's temporary CWnd, CDC and GDI wrappers.
void AfxDeleteTempMaps();

// ---------------------------------------------------------------------------
// Buttons

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  CButton() = default;
  ~CButton() override = default;

  virtual BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(BOOL highlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  // Owner-drawn buttons draw here (reached from the parent's WM_DRAWITEM).
  virtual void DrawItem(LPDRAWITEMSTRUCT dis);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  using CWnd::Create;
};

// ---------------------------------------------------------------------------
// Dialogs and data exchange

class CDataExchange {
 public:
  CDataExchange(CWnd* dlg_wnd, BOOL save_and_validate);
  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;
  // The control with `id`; throws CNotSupportedException* when there is none.
  HWND PrepareCtrl(int id);
  // Ends a failed exchange (the value was refused): throws CUserException*.
  [[noreturn]] void Fail();
  int m_idLastControl = 0;
};

// Binds `control` to the dialog's control `id` (SubclassWindow), once: a
// control already bound is left alone.
void AFXAPI DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Check state of a check box: BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE.
void AFXAPI DDX_Check(CDataExchange* dx, int id, int& value);
// Index of the checked button in the radio group that starts at `id`; -1 none.
void AFXAPI DDX_Radio(CDataExchange* dx, int id, int& value);
void AFXAPI DDX_Text(CDataExchange* dx, int id, CString& value);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT template_id, CWnd* parent = nullptr);
  explicit CDialog(LPCWSTR template_name, CWnd* parent = nullptr);
  ~CDialog() override;

  // An in-memory template for DoModal instead of a resource.
  BOOL InitModalIndirect(LPCDLGTEMPLATEW templ, CWnd* parent = nullptr);

  // Runs the dialog modally; the EndDialog result, or -1 when the dialog
  // cannot be created (missing or malformed template).
  virtual INT_PTR DoModal();
  // UpdateData(FALSE); TRUE lets the dialog manager focus the first control.
  virtual BOOL OnInitDialog();
  void EndDialog(int result);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void SetDefID(UINT id);
  DWORD GetDefID() const;

  virtual void OnOK();      // UpdateData(TRUE), then EndDialog(IDOK)
  virtual void OnCancel();  // EndDialog(IDCANCEL)

  // Commands this dialog does not handle go on to the application.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  UINT m_nIDHelp = 0;
  LPCWSTR m_lpszTemplateName = nullptr;
  LPCDLGTEMPLATEW m_lpDialogTemplate = nullptr;
  CWnd* m_pParentWnd = nullptr;
  int m_nModalResult = -1;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// The dialog procedure DoModal gives the dialog manager: at WM_INITDIALOG it
// subclasses the dialog to its CDialog (lParam) and calls OnInitDialog.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// ---------------------------------------------------------------------------
// The application

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread() = default;
  ~CWinThread() override = default;

  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur{};

  virtual BOOL InitInstance();
  // The message loop: runs until WM_QUIT (at once when there is no main
  // window), then returns ExitInstance().
  virtual int Run();
  // The exit code: the WM_QUIT code of the last loop, 0 if none ran.
  virtual int ExitInstance();
  // Idle work between messages; frees temporary wrappers. TRUE for more.
  virtual BOOL OnIdle(LONG count);
  virtual BOOL PreTranslateMessage(MSG* msg);
  CWnd* GetMainWnd() { return m_pMainWnd; }

 protected:
  bool running_ = false;
  friend class CWnd;
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // The one application object of the process; a second one is refused
  // (AfxGetApp keeps the first).
  explicit CWinApp(LPCWSTR app_name = nullptr);
  ~CWinApp() override;

  HINSTANCE m_hInstance = nullptr;
  LPCWSTR m_pszAppName = nullptr;     // the app name given, else the title from string AFX_IDS_APP_TITLE
  LPCWSTR m_pszExeName = nullptr;     // executable name without directory and extension
  LPCWSTR m_pszHelpFilePath = nullptr;  // <executable's directory>/<exe name>.chm

  // Opens the application's help file with the desktop's handler
  // (ShellExecuteW); it does not wait for the viewer.
  afx_msg void OnHelp();

  // Set by the entry point before InitInstance.
  void InitApplicationPaths();
  // Result of the last help launch (ShellExecuteW's value); 0 before any.
  INT_PTR LastHelpResult() const { return last_help_result_; }

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  CString app_name_;
  CString exe_name_;
  CString help_path_;
  INT_PTR last_help_result_ = 0;
};

CWinApp* AFXAPI AfxGetApp();
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE instance);
// A message box owned by the main window, captioned with the application's name.
int AFXAPI AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT help_id = 0);
int AFXAPI AfxMessageBox(UINT string_id, UINT type = MB_OK, UINT help_id = UINT(-1));

// The framework's entry: runs the application object. InitInstance FALSE:
// the result is ExitInstance(); TRUE: Run(), which ends with ExitInstance().
// A framework exception escaping InitInstance, Run or ExitInstance ends it
// with AFX_EXIT_EXCEPTION, without a message. OLE initialised with
// AfxOleInit is uninitialised before returning. The program's main() (in
// the platform_mfc_main library) returns this value.
constexpr int AFX_EXIT_EXCEPTION = 3;
constexpr int AFX_EXIT_NO_APP = 2;
int AFXAPI AfxWinMain();

constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
