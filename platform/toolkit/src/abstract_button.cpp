/*
 * Turns the window messages an owner-drawn button receives into ButtonInput values and runs each
 * one through the shared step function. It then carries out the effects that step asks for: focus,
 * mouse capture and its release, leave tracking, a repaint, and a BN_CLICKED notice to the parent.
 * The model lives in model_, and the window's own enabled flag is read again before every input
 * except Enable and Disable. OnPaint builds a DRAWITEMSTRUCT from the painted state and passes it
 * to DrawItem, which hands the caption to one of painter_'s four state methods and then, when
 * focused, to its focus method.
 */
#include "Trv.h"

using plat::toolkit::ButtonInput;
using plat::toolkit::ButtonState;

namespace {
// itemState bit of a button under the mouse (the owner-draw "hot" state).
constexpr UINT kItemHot = 0x0040;

// Client-area hit test; the point must be in client coordinates, as mouse messages give it.
bool inside(const CWnd& wnd, CPoint point) {
  RECT rc;
  wnd.GetClientRect(&rc);
  return ::PtInRect(&rc, point) != FALSE;
}
}  // namespace

IMPLEMENT_DYNAMIC(AbstractButton, CButton)

BEGIN_MESSAGE_MAP(AbstractButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_PAINT()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

AbstractButton::AbstractButton() = default;

// The painter may already be gone (its owner destroys it first): nothing here
// may reach it. The window, if still there, is destroyed by CWnd.
AbstractButton::~AbstractButton() { painter_ = nullptr; }

// The window's own enabling wins: it may have been created disabled.
ButtonState AbstractButton::GetPaintedState() const {
  // A copy, so only what is painted follows the window; the stored model keeps its own enabled
  // flag.
  plat::toolkit::ButtonModel m = model_;
  if (m_hWnd) m.enabled = IsWindowEnabled() != FALSE;
  return plat::toolkit::painted_state(m);
}

void AbstractButton::Feed(ButtonInput input) {
  // For every other input the model first takes the window's current enabling. This way step()
  // sees a window disabled behind its back as disabled.
  if (m_hWnd && input != ButtonInput::Enable && input != ButtonInput::Disable) {
    model_.enabled = IsWindowEnabled() != FALSE;
  }
  const plat::toolkit::ButtonStep s = plat::toolkit::step(model_, input);
  model_ = s.model;
  // Without a window the model still changes, but none of the effects can be carried out.
  if (!m_hWnd) return;
  if (s.take_focus) ::SetFocus(m_hWnd);
  if (s.capture) ::SetCapture(m_hWnd);
  // ReleaseCapture sends WM_CAPTURECHANGED naming no new owner, which comes back here as
  // CaptureLost. Because mouse_down is already cleared, that re-entry changes nothing and asks for
  // no repaint.
  if (s.release && ::GetCapture() == m_hWnd) {
    model_.mouse_down = false;  // our own release is no lost capture
    ::ReleaseCapture();
  }
  if (s.track_leave) {
    TRACKMOUSEEVENT t{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&t);
  }
  // FALSE: nothing is erased, matching OnEraseBkgnd.
  if (s.repaint) Invalidate(FALSE);
  // The notice goes out last and uses only the local handle copy, so no member is read after the
  // parent's handler returns.
  if (s.clicked) {
    HWND self = m_hWnd;
    HWND parent = ::GetParent(self);
    if (parent) {
      ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(self)), BN_CLICKED),
                     reinterpret_cast<LPARAM>(self));
    }
  }
}

LRESULT AbstractButton::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ENABLE: Feed(wparam ? ButtonInput::Enable : ButtonInput::Disable); return 0;
    case WM_CAPTURECHANGED:
      // Only a loss of capture to another window, or to none, cancels a press.
      if (reinterpret_cast<HWND>(lparam) != m_hWnd) Feed(ButtonInput::CaptureLost);
      return 0;
    case WM_SETTEXT: {
      // The base handler stores the text first, so the repaint draws the new caption.
      const LRESULT r = CButton::WindowProc(message, wparam, lparam);
      Invalidate(FALSE);
      return r;
    }
    case WM_CHAR: return 0;  // Space is handled on its key messages
    // A programmatic click is a full press and release inside, so the same step path takes focus
    // and capture, releases them and sends BN_CLICKED.
    case BM_CLICK:
      if (IsWindowEnabled()) {
        Feed(ButtonInput::LButtonDown);
        Feed(ButtonInput::LButtonUpInside);
      }
      return 0;
    case BM_GETSTATE:
      // Pushed comes from the painted state, so a disabled window never reports pushed; focus
      // comes from the model.
      return (GetPaintedState() == ButtonState::Pressed ? BST_PUSHED : 0) | (model_.focused ? BST_FOCUS : 0);
    default: return CButton::WindowProc(message, wparam, lparam);
  }
}

void AbstractButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !painter_ || !dis->hDC) return;
  CString caption;
  if (dis->hwndItem) {
    // n excludes the terminator: the buffer gets one more character for it and is then cut back to
    // n.
    const int n = ::GetWindowTextLengthW(dis->hwndItem);
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    ::GetWindowTextW(dis->hwndItem, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(n));
    caption = CString(std::u16string_view(text));
  }
  // The DC's own wrapper when it has one (the paint DC), else a temporary.
  CDC* dc = CDC::FromHandle(dis->hDC);
  const RECT rect = dis->rcItem;
  // The first matching bit wins, disabled over pressed over hot, in the same order as
  // painted_state.
  if (dis->itemState & (ODS_DISABLED | ODS_GRAYED)) painter_->DrawState3(dc, rect, caption);
  else if (dis->itemState & ODS_SELECTED) painter_->DrawState2(dc, rect, caption);
  else if (dis->itemState & kItemHot) painter_->DrawState1(dc, rect, caption);
  else painter_->DrawState0(dc, rect, caption);
  if (dis->itemState & ODS_FOCUS) {
    RECT focus = rect;
    getFocusRect(rect, focus);
    painter_->DrawFocus(dc, focus);
  }
}

// The focus frame covers the whole item rectangle.
void AbstractButton::getFocusRect(const RECT& rect, RECT& focus) { focus = rect; }

void AbstractButton::OnPaint() {
  CPaintDC paint(this);
  // Without a paint DC there is nothing to draw on.
  if (!paint.m_hDC) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
  dis.itemAction = ODA_DRAWENTIRE;
  switch (GetPaintedState()) {
    case ButtonState::Disabled: dis.itemState |= ODS_DISABLED; break;
    case ButtonState::Pressed: dis.itemState |= ODS_SELECTED; break;
    case ButtonState::Hot: dis.itemState |= kItemHot; break;
    case ButtonState::Normal: break;
  }
  if (model_.focused) dis.itemState |= ODS_FOCUS;
  dis.hwndItem = m_hWnd;
  dis.hDC = paint.m_hDC;
  GetClientRect(&dis.rcItem);
  // The control's font is selected for the painter and the previous one put back; with no font
  // set, the DC keeps its default.
  HFONT font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  HGDIOBJ old = font ? ::SelectObject(paint.m_hDC, font) : nullptr;
  DrawItem(&dis);
  if (old) ::SelectObject(paint.m_hDC, old);
}

// The background is never erased; the painter draws over it.
BOOL AbstractButton::OnEraseBkgnd(CDC*) { return TRUE; }

void AbstractButton::OnMouseMove(UINT, CPoint point) {
  // Moves outside the button matter only during a press, so dragging off un-presses it. Otherwise
  // leaving is reported by WM_MOUSELEAVE.
  const bool in = inside(*this, point);
  if (in || model_.mouse_down) Feed(in ? ButtonInput::MouseMoveInside : ButtonInput::MouseMoveOutside);
}

void AbstractButton::OnMouseLeave() { Feed(ButtonInput::MouseLeave); }

void AbstractButton::OnLButtonDown(UINT, CPoint) { Feed(ButtonInput::LButtonDown); }

// With capture, the release can arrive outside the button; only a release inside clicks.
void AbstractButton::OnLButtonUp(UINT, CPoint point) {
  Feed(inside(*this, point) ? ButtonInput::LButtonUpInside : ButtonInput::LButtonUpOutside);
}

// Space drives the press; every other key gets the default handling.
void AbstractButton::OnKeyDown(UINT key, UINT, UINT) {
  if (key == VK_SPACE) Feed(ButtonInput::SpaceDown);
  else Default();
}

void AbstractButton::OnKeyUp(UINT key, UINT, UINT) {
  if (key == VK_SPACE) Feed(ButtonInput::SpaceUp);
  else Default();
}

void AbstractButton::OnSetFocus(CWnd*) { Feed(ButtonInput::SetFocus); }

void AbstractButton::OnKillFocus(CWnd*) { Feed(ButtonInput::KillFocus); }
