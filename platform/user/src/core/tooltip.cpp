// The tooltip control: tools are windows or rectangles of a window; after the
// mouse rests on one for the initial delay, the control asks the tool's owner
// for its text (TTN_NEEDTEXT) unless it was given one, and shows it in a small
// pop-up near the cursor. An empty text shows nothing.
#include <algorithm>
#include <cstring>
#include <map>

#include "plat/utf16.h"
#include "wm.h"

namespace plat::user {
namespace {

// The single timer that delays showing; hide kills it, and so does its own first firing.
constexpr UINT_PTR kShowTimer = 1;
// Padding between the frame and the text; the window adds 2*kMargin for padding plus 2 for the
// one-pixel frame.
constexpr int kMargin = 3;

// One registered tool, identified by its (hwnd, id) pair; with TTF_IDISHWND the id holds the
// tool's own window handle, otherwise rect is an area tested against mouse coordinates of messages
// sent to hwnd.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  std::u16string text;
  bool callback = false;
  bool ansi = false;
  HINSTANCE instance = nullptr;
  LPARAM lparam = 0;
};

// State of one tooltip window: current indexes tools or is -1, shown is the text on screen (empty
// while hidden, also served by WM_GETTEXT), and a max_width of zero or less means no word
// wrapping.
struct TooltipData : ControlData {
  std::vector<Tool> tools;
  bool active = true;
  UINT initial_ms = 500;
  int current = -1;  // the tool under the mouse
  std::u16string shown;
  HFONT font = nullptr;
  int max_width = -1;
};

// Windows whose mouse messages a tooltip sees by itself (TTF_SUBCLASS).
std::multimap<HWND, HWND>& watched() {
  // Maps a watched window to each tooltip that wants its mouse messages, so one window can feed
  // several tooltips; entries are removed only by tooltip_forget.
  static std::multimap<HWND, HWND> map;
  return map;
}

TooltipData* data_of(HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  return w ? dynamic_cast<TooltipData*>(w->data.get()) : nullptr;
}

HWND subclass_target(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

bool same_tool(const Tool& t, HWND hwnd, UINT_PTR id) { return t.hwnd == hwnd && t.id == id; }

// Copies a TOOLINFO in either character form; the callback sentinel marks the text as requested on
// each showing, ANSI text is converted to UTF-16, and an integer resource id or null leaves the
// text empty.
template <typename Info>
Tool tool_from(const Info& info, bool ansi) {
  Tool t;
  t.flags = info.uFlags;
  t.hwnd = info.hwnd;
  t.id = info.uId;
  t.rect = info.rect;
  t.instance = info.hinst;
  t.lparam = info.lParam;
  t.ansi = ansi;
  if constexpr (std::is_same_v<decltype(info.lpszText), LPSTR>) {
    if (info.lpszText == LPSTR_TEXTCALLBACKA) t.callback = true;
    else if (info.lpszText && !IS_INTRESOURCE(info.lpszText)) t.text = to_utf16(info.lpszText);
  } else {
    if (info.lpszText == LPSTR_TEXTCALLBACKW) t.callback = true;
    else if (info.lpszText && !IS_INTRESOURCE(info.lpszText)) t.text = info.lpszText;
  }
  return t;
}

void add_tool(HWND self, TooltipData& d, Tool tool) {
  // Adding a tool with an existing (hwnd, id) pair replaces the old entry, so the list never holds
  // duplicates.
  d.tools.erase(std::remove_if(d.tools.begin(), d.tools.end(),
                               [&](const Tool& t) { return same_tool(t, tool.hwnd, tool.id); }),
                d.tools.end());
  // The watched window is recorded so that tooltip_relay forwards its mouse messages without the
  // owner sending TTM_RELAYEVENT.
  if (tool.flags & TTF_SUBCLASS) watched().emplace(subclass_target(tool), self);
  d.tools.push_back(std::move(tool));
}

// Resets everything visible: any pending show is cancelled and shown is cleared before the window
// hides.
void hide(HWND self, TooltipData& d) {
  KillTimer(self, kShowTimer);
  d.shown.clear();
  if (IsWindowVisible(self)) ShowWindow(self, SW_HIDE);
}

int tool_at(const TooltipData& d, const MSG& m) {
  // Coordinates are read as signed 16-bit values so points left of or above the client origin stay
  // negative.
  const POINT pt{static_cast<SHORT>(LOWORD(m.lParam)), static_cast<SHORT>(HIWORD(m.lParam))};
  // The first match in insertion order wins; a window tool matches its own messages and those of
  // any descendant, a rectangle tool only its owner's messages inside rect.
  for (std::size_t i = 0; i < d.tools.size(); ++i) {
    const Tool& t = d.tools[i];
    if (t.flags & TTF_IDISHWND) {
      const HWND tool_window = reinterpret_cast<HWND>(t.id);
      if (m.hwnd == tool_window || IsChild(tool_window, m.hwnd)) return static_cast<int>(i);
    } else if (m.hwnd == t.hwnd && PtInRect(&t.rect, pt)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::u16string request_text(HWND self, const Tool& t) {
  // Stored text is returned as is; otherwise TTN_NEEDTEXT goes to the owner with lpszText preset
  // to szText, and the owner either fills szText or points lpszText at its own string.
  if (!t.callback) return t.text;
  if (t.ansi) {
    NMTTDISPINFOA info{};
    info.hdr = NMHDR{self, t.id, TTN_NEEDTEXTA};
    info.lpszText = info.szText;
    info.hinst = t.instance;
    info.uFlags = t.flags;
    info.lParam = t.lparam;
    send(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
    // A redirected pointer that is neither the sentinel nor a resource id is read as a terminated
    // string; otherwise szText is read no further than its size.
    const char* s = (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(info.lpszText))
                        ? info.lpszText
                        : info.szText;
    if (s == info.szText) return to_utf16(std::string_view(info.szText, strnlen(info.szText, sizeof info.szText)));
    return to_utf16(s);
  }
  NMTTDISPINFOW info{};
  info.hdr = NMHDR{self, t.id, TTN_NEEDTEXTW};
  info.lpszText = info.szText;
  info.hinst = t.instance;
  info.uFlags = t.flags;
  info.lParam = t.lparam;
  send(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
  // The wide form follows the same rule; lpszText still equal to szText drops to the bounded read
  // below.
  if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info.lpszText) &&
      info.lpszText != info.szText) {
    return info.lpszText;
  }
  std::size_t n = 0;
  while (n < 80 && info.szText[n]) ++n;  // the buffer need not be terminated
  return std::u16string(info.szText, n);
}

HGDIOBJ tip_font(const TooltipData& d) { return d.font ? static_cast<HGDIOBJ>(d.font) : GetStockObject(DEFAULT_GUI_FONT); }

// Measures with DT_CALCRECT on a 1x1 scratch surface: with a max width the start rectangle is that
// wide and words wrap, otherwise it starts 1 pixel wide and grows to fit the text.
SIZE measure(const TooltipData& d, const std::u16string& text) {
  gdi::Surface scratch;
  scratch.resize(1, 1);
  HDC hdc = gdi::CreateSurfaceDC(scratch, POINT{0, 0}, RECT{0, 0, 1, 1});
  SelectObject(hdc, tip_font(d));
  RECT r{0, 0, d.max_width > 0 ? d.max_width : 1, 1};
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_NOPREFIX | (d.max_width > 0 ? DT_WORDBREAK : 0u));
  DeleteDC(hdc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void show_tip(HWND self, const TooltipData& d) {
  if (d.current < 0 || d.current >= static_cast<int>(d.tools.size()) || !d.active) return;
  // The tool is copied and the data fetched again because the owner's reply to TTN_NEEDTEXT can
  // add or delete tools, which would invalidate references into tools.
  const Tool tool = d.tools[static_cast<std::size_t>(d.current)];
  std::u16string text = request_text(self, tool);
  TooltipData* fresh = data_of(self);  // the owner's answer may have changed the tools
  if (!fresh) return;
  if (text.empty()) {
    hide(self, *fresh);  // nothing to say: no pop-up at all
    return;
  }
  fresh->shown = text;
  const SIZE size = measure(*fresh, text);
  POINT at = wm().cursor;
  at.y += 20;  // below the pointer
  // Text measuring 100x16 gives a window of 108x24: 3 pixels of margin and 1 of frame on each
  // side.
  SetWindowPos(self, HWND_TOP, at.x, at.y, size.cx + 2 * kMargin + 2, size.cy + 2 * kMargin + 2,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // A new text can have the same size as the last one, so the content is repainted regardless.
  InvalidateRect(self, nullptr, TRUE);
}

void paint(HWND self, TooltipData& d) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(self, &ps);
  if (hdc) {
    RECT rc;
    GetClientRect(self, &rc);
    FillRect(hdc, &rc, sys_brush(COLOR_INFOBK));
    FrameRect(hdc, &rc, sys_brush(COLOR_WINDOWFRAME));
    HGDIOBJ old = SelectObject(hdc, tip_font(d));
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
    RECT text = rc;
    // Insets by the same margin plus frame that show_tip added, so a 108x24 client area leaves the
    // 100x16 that was measured.
    InflateRect(&text, -(kMargin + 1), -(kMargin + 1));
    DrawTextW(hdc, d.shown.c_str(), static_cast<int>(d.shown.size()), &text,
              DT_NOPREFIX | (d.max_width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(hdc, old);
  }
  EndPaint(self, &ps);
}

void relay(HWND self, TooltipData& d, const MSG& m) {
  // A move restarts the delay only when the pointer enters a different tool or leaves every tool;
  // moves within the same tool keep the pending timer or the visible tip.
  switch (m.message) {
    case WM_MOUSEMOVE: {
      // Deactivation hides the tip but keeps current unchanged.
      if (!d.active) return hide(self, d);
      const int idx = tool_at(d, m);
      if (idx == d.current) return;
      hide(self, d);
      d.current = idx;
      if (idx >= 0) SetTimer(self, kShowTimer, d.initial_ms, nullptr);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSELEAVE:
      // Clicks and leaving reset current, so the next move onto the same tool starts a fresh
      // delay.
      d.current = -1;
      hide(self, d);
      return;
    default: return;
  }
}

template <typename Info>
int find_tool(const TooltipData& d, const Info* info) {
  if (!info) return -1;
  for (std::size_t i = 0; i < d.tools.size(); ++i) {
    if (same_tool(d.tools[i], info->hwnd, info->uId)) return static_cast<int>(i);
  }
  return -1;
}

void delete_tool(TooltipData& d, int idx, HWND self) {
  if (idx < 0) return;
  d.tools.erase(d.tools.begin() + idx);
  // Keeps current pointing at the same tool: with current 3, deleting index 1 makes it 2; deleting
  // the current tool hides the tip.
  if (d.current == idx) {
    d.current = -1;
    hide(self, d);
  } else if (d.current > idx) {
    --d.current;
  }
}

LRESULT CALLBACK tooltip_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* w = wm().find(hwnd);
  if (!w) return 0;
  // Tooltip data is created on WM_NCCREATE; earlier messages fall through to DefWindowProcW.
  if (msg == WM_NCCREATE && !w->data) w->data = std::make_unique<TooltipData>();
  TooltipData* d = data_of(hwnd);
  if (!d) return DefWindowProcW(hwnd, msg, wparam, lparam);
  switch (msg) {
    case TTM_ADDTOOLW: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lparam);
      if (!info) return FALSE;
      add_tool(hwnd, *d, tool_from(*info, false));
      return TRUE;
    }
    case TTM_ADDTOOLA: {
      const auto* info = reinterpret_cast<const TOOLINFOA*>(lparam);
      if (!info) return FALSE;
      add_tool(hwnd, *d, tool_from(*info, true));
      return TRUE;
    }
    case TTM_DELTOOLW: delete_tool(*d, find_tool(*d, reinterpret_cast<const TOOLINFOW*>(lparam)), hwnd); return 0;
    case TTM_DELTOOLA: delete_tool(*d, find_tool(*d, reinterpret_cast<const TOOLINFOA*>(lparam)), hwnd); return 0;
    // Only the text and the callback flag change; rect and flags stay, and a visible tip keeps its
    // old text until it is shown again.
    case TTM_UPDATETIPTEXTW: {
      const auto* info = reinterpret_cast<const TOOLINFOW*>(lparam);
      const int idx = find_tool(*d, info);
      if (idx >= 0) {
        const Tool t = tool_from(*info, false);
        d->tools[static_cast<std::size_t>(idx)].text = t.text;
        d->tools[static_cast<std::size_t>(idx)].callback = t.callback;
      }
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(d->tools.size());
    case TTM_RELAYEVENT:
      if (lparam) relay(hwnd, *d, *reinterpret_cast<const MSG*>(lparam));
      return 0;
    case TTM_ACTIVATE:
      d->active = wparam != 0;
      if (!d->active) hide(hwnd, *d);
      return 0;
    case TTM_SETDELAYTIME:
      // Both delay kinds set the one initial delay; the low word is read as signed, and a negative
      // value such as -1 restores the 500 ms default.
      if (wparam == TTDT_INITIAL || wparam == TTDT_AUTOMATIC) {
        const int ms = static_cast<SHORT>(LOWORD(lparam));
        d->initial_ms = ms < 0 ? 500u : static_cast<UINT>(ms);
      }
      return 0;
    case TTM_GETDELAYTIME: return wparam == TTDT_INITIAL || wparam == TTDT_AUTOMATIC ? d->initial_ms : 0;
    // Returns the previous width; any value of zero or less turns wrapping off, since the code
    // tests for greater than zero.
    case TTM_SETMAXTIPWIDTH: {
      const int old = d->max_width;
      d->max_width = static_cast<int>(lparam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return d->max_width;
    case TTM_POP: d->current = -1; hide(hwnd, *d); return 0;
    case WM_TIMER:
      if (wparam == kShowTimer) {
        // Killing the timer on its first firing shows the tip only once per entry into a tool.
        KillTimer(hwnd, kShowTimer);
        show_tip(hwnd, *d);
      }
      return 0;
    case WM_SETFONT: d->font = reinterpret_cast<HFONT>(wparam); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<LPWSTR>(lparam);
      if (!buf || wparam == 0) return 0;
      // Copies at most wparam-1 characters plus a terminator: shown "Save file" with wparam 5
      // yields "Save" and returns 4.
      const auto n = std::min<std::size_t>(d->shown.size(), wparam - 1);
      std::memcpy(buf, d->shown.data(), n * sizeof(WCHAR));
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(d->shown.size());
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd, *d); return 0;
    case WM_MOUSEMOVE: hide(hwnd, *d); return 0;  // the pointer reached the tip: step aside
    default: return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

}  // namespace

void tooltip_relay(const MSG& msg) {
  // The tooltips are collected first because sending can run code that edits watched(), which
  // would invalidate the range; each tooltip is checked to still exist before the send.
  auto [first, last] = watched().equal_range(msg.hwnd);
  std::vector<HWND> tips;
  for (auto it = first; it != last; ++it) tips.push_back(it->second);
  for (HWND tip : tips) {
    if (wm().find_quiet(tip)) send(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
}

void tooltip_forget(HWND hwnd) {
  auto& map = watched();
  for (auto it = map.begin(); it != map.end();) {
    // Removes every entry in which hwnd is either the watched window or the tooltip.
    it = (it->first == hwnd || it->second == hwnd) ? map.erase(it) : std::next(it);
  }
}

void register_tooltip_class() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = tooltip_proc;
  wc.lpszClassName = TOOLTIPS_CLASSW;
  RegisterClassExW(&wc);
}

}  // namespace plat::user
