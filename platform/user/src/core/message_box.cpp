// MessageBoxW: a modal dialog with the text, an icon drawn for its kind and
// one to three buttons.
#include <algorithm>
#include <array>

#include "plat/user/dialog.h"
#include "plat/user/message_box_layout.h"
#include "wm.h"

namespace plat::user {

// Worked example: text 200×40 with an icon and 2 buttons. text_left is 56 and block_h is 40. row_w
// is 157, and width is max(268, 181) = 268. Buttons start at x = 55 and x = 137 with top 64. The
// client is 268×99.
MessageBoxLayout layout_message_box(SIZE text, int button_count, bool has_icon) {
  constexpr int kMargin = 12, kIcon = 32, kGap = 12, kButtonW = 75, kButtonH = 23, kButtonGap = 7;
  MessageBoxLayout l;
  const int text_left = kMargin + (has_icon ? kIcon + kGap : 0);
  const int block_h = std::max<int>(text.cy, has_icon ? kIcon : 0);
  // n buttons take n widths plus n-1 gaps. Zero buttons give a row width of 0, not a negative one.
  const int row_w = button_count * kButtonW + std::max(0, button_count - 1) * kButtonGap;
  const int width = std::max<int>(text_left + text.cx + kMargin, row_w + 2 * kMargin);
  if (has_icon) l.icon = RECT{kMargin, kMargin, kMargin + kIcon, kMargin + kIcon};
  // Text shorter than the icon is centred beside it: 16-pixel text gets a top of 12+8 = 20.
  const int text_top = kMargin + (block_h - text.cy) / 2;
  l.text = RECT{text_left, text_top, text_left + text.cx, text_top + text.cy};
  const int row_top = kMargin + block_h + kGap;
  int x = (width - row_w) / 2;
  for (int i = 0; i < button_count; ++i) {
    l.buttons.push_back(RECT{x, row_top, x + kButtonW, row_top + kButtonH});
    x += kButtonW + kButtonGap;
  }
  l.client = SIZE{width, row_top + kButtonH + kMargin};
  return l;
}

namespace {

// id is both the button's control ID and the value MessageBoxW returns when it is pressed.
struct Button {
  int id;
  const char16_t* label;
};

// Lives on MessageBoxW's stack. box_proc reaches it through GWLP_USERDATA, so it is valid only
// while run_modal is running.
struct BoxState {
  std::u16string text;
  UINT type = 0;
  MessageBoxLayout layout;
  bool has_cancel = false;
};

// The order of each list is the order of the buttons from left to right, and it is what the
// default-button index counts. Types not listed get a single OK.
std::vector<Button> buttons_for(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}};
    case MB_YESNO: return {{IDYES, u"&Yes"}, {IDNO, u"&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, u"Cancel"}, {IDTRYAGAIN, u"&Try Again"}, {IDCONTINUE, u"&Continue"}};
    default: return {{IDOK, u"OK"}};
  }
}

// Nothing is drawn: DT_CALCRECT grows r to the wrapped text's height within kMessageBoxTextWidth,
// using the same font and flags that WM_PAINT uses, so the layout fits the drawn text.
SIZE measure_text(const std::u16string& text) {
  gdi::Surface scratch;
  scratch.resize(1, 1);
  HDC hdc = gdi::CreateSurfaceDC(scratch, POINT{0, 0}, RECT{0, 0, 1, 1});
  SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, kMessageBoxTextWidth, 1};
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  DeleteDC(hdc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void draw_icon(HDC hdc, UINT icon, RECT r) {
  // Every pen, brush and font created here is collected in made and deleted at the end. That
  // happens only after the original pen and brush are selected back, so nothing is deleted while
  // still selected.
  std::vector<HGDIOBJ> made;
  auto brush = [&](COLORREF c) { made.push_back(CreateSolidBrush(c)); return made.back(); };
  auto pen = [&](COLORREF c) { made.push_back(CreatePen(PS_SOLID, 1, c)); return made.back(); };
  HGDIOBJ old_pen = SelectObject(hdc, pen(RGB(0, 0, 0)));
  // The brush is read without selecting one, because each case selects its own brush later.
  HGDIOBJ old_brush = GetCurrentObject(hdc, OBJ_BRUSH);
  // FillRect takes the brush directly and leaves the DC's selected brush as it is.
  auto fill = [&](RECT f, COLORREF c) { FillRect(hdc, &f, static_cast<HBRUSH>(brush(c))); };
  const int cx = (r.left + r.right) / 2;
  switch (icon) {
    case MB_ICONEXCLAMATION: {
      SelectObject(hdc, pen(RGB(160, 120, 0)));
      SelectObject(hdc, brush(RGB(255, 200, 0)));
      const POINT tri[3] = {{cx, r.top + 1}, {r.right - 1, r.bottom - 2}, {r.left, r.bottom - 2}};
      Polygon(hdc, tri, 3);
      fill(RECT{cx - 2, r.top + 10, cx + 2, r.top + 22}, RGB(0, 0, 0));
      fill(RECT{cx - 2, r.top + 24, cx + 2, r.top + 28}, RGB(0, 0, 0));
      break;
    }
    case MB_ICONHAND: {
      SelectObject(hdc, pen(RGB(150, 0, 0)));
      SelectObject(hdc, brush(RGB(220, 30, 30)));
      Ellipse(hdc, r.left, r.top, r.right, r.bottom);
      SelectObject(hdc, pen(RGB(255, 255, 255)));
      // Three passes one pixel apart make each stroke of the cross three pixels wide.
      for (int d = -1; d <= 1; ++d) {
        MoveToEx(hdc, r.left + 10 + d, r.top + 10, nullptr);
        LineTo(hdc, r.right - 10 + d, r.bottom - 10);
        MoveToEx(hdc, r.right - 11 + d, r.top + 10, nullptr);
        LineTo(hdc, r.left + 9 + d, r.bottom - 10);
      }
      break;
    }
    case MB_ICONASTERISK:
    case MB_ICONQUESTION: {
      SelectObject(hdc, pen(RGB(0, 60, 150)));
      SelectObject(hdc, brush(RGB(30, 110, 210)));
      Ellipse(hdc, r.left, r.top, r.right, r.bottom);
      if (icon == MB_ICONASTERISK) {
        fill(RECT{cx - 2, r.top + 7, cx + 2, r.top + 11}, RGB(255, 255, 255));
        fill(RECT{cx - 2, r.top + 13, cx + 2, r.top + 25}, RGB(255, 255, 255));
      } else {
        HFONT bold = CreateFontW(24, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Sans");
        made.push_back(bold);
        HGDIOBJ old_font = SelectObject(hdc, bold);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, RGB(255, 255, 255));
        RECT t = r;
        DrawTextW(hdc, u"?", 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(hdc, old_font);
      }
      break;
    }
    // Other icon values draw nothing, and MessageBoxW gives them no space.
    default: break;
  }
  SelectObject(hdc, old_pen);
  SelectObject(hdc, old_brush);
  for (HGDIOBJ o : made) DeleteObject(o);
}

INT_PTR CALLBACK box_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM) {
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that arrive before the state pointer is attached get default dialog handling.
  if (!state) return FALSE;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) {
        draw_icon(hdc, state->type & MB_ICONMASK, state->layout.icon);
        HGDIOBJ old = SelectObject(hdc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        RECT t = state->layout.text;
        DrawTextW(hdc, state->text.c_str(), static_cast<int>(state->text.size()), &t, DT_WORDBREAK | DT_NOPREFIX);
        SelectObject(hdc, old);
      }
      EndPaint(hwnd, &ps);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      if (id == IDCANCEL && !state->has_cancel) {
        // Esc or the close box: only a lone OK button stands for it.
        if ((state->type & MB_TYPEMASK) == MB_OK) EndDialog(hwnd, IDOK);
        return TRUE;
      }
      // Only IDs with a child control end the dialog, so an IDOK command in a Yes/No box is
      // ignored.
      if (GetDlgItem(hwnd, id)) EndDialog(hwnd, id);
      return TRUE;
    }
    default: return FALSE;
  }
}

}  // namespace
}  // namespace plat::user

using namespace plat::user;

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  BoxState state;
  // A null text becomes an empty string.
  state.text = text ? text : u"";
  state.type = type;
  const auto buttons = buttons_for(type);
  const UINT icon = type & MB_ICONMASK;
  const bool has_icon = icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION ||
                        icon == MB_ICONASTERISK;
  state.layout = layout_message_box(measure_text(state.text), static_cast<int>(buttons.size()), has_icon);
  // Decides whether Esc and the close box map to a real Cancel button.
  state.has_cancel = std::any_of(buttons.begin(), buttons.end(), [](const Button& b) { return b.id == IDCANCEL; });

  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  RECT outer{0, 0, state.layout.client.cx, state.layout.client.cy};
  // The outer size is grown from the laid-out client size, so the client area matches the layout
  // exactly.
  AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME);
  const int w = outer.right - outer.left, h = outer.bottom - outer.top;
  // The box is owned by the owner's root window and is centred on the screen, not on the owner.
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  HWND box = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST, WC_DIALOG, caption ? caption : u"Error", style,
                             (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                             root, nullptr, nullptr, nullptr);
  if (!box) return 0;
  // The state is attached only after creation, so messages sent during CreateWindowExW see no
  // state.
  SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
  SetWindowLongPtrW(box, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&box_proc));
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  // The MB_DEFMASK bits give a zero-based button index: MB_DEFBUTTON2 in a Yes/No box selects No.
  // An index past the last button falls back to the first.
  std::size_t def = ((type & MB_DEFMASK) >> 8);
  if (def >= buttons.size()) def = 0;
  HWND focus = nullptr;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const RECT& r = state.layout.buttons[i];
    // Only the first button starts a group, so the buttons form one tab group.
    const DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                     (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    HWND b = CreateWindowExW(0, u"Button", buttons[i].label, bs, r.left, r.top, r.right - r.left, r.bottom - r.top, box,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(buttons[i].id)), nullptr, nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (i == def) focus = b;
  }
  SendMessageW(box, DM_SETDEFID, static_cast<WPARAM>(buttons[def].id), 0);
  set_dialog_focus(box, focus);
  // Returns after EndDialog. Both state and buttons must outlive this call.
  const INT_PTR result = run_modal(box, root);
  // A negative result from run_modal is reported as 0.
  return result < 0 ? 0 : static_cast<int>(result);
}
