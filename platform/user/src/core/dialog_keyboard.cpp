// Keyboard navigation of dialogs: Tab order, radio groups, Enter, Esc.
#include <algorithm>

#include "wm.h"

using namespace plat::user;

namespace {

// Only a window that exists, has WS_VISIBLE set on itself and passes enabled() can take the focus;
// a handle that find_quiet cannot resolve gives false.
bool takes_focus(HWND h) {
  Window* w = wm().find_quiet(h);
  return w && (w->style & WS_VISIBLE) && enabled(*w);
}

bool tab_stop(HWND h) {
  // The dereference of w on the next line is reached only after takes_focus succeeded, which
  // already proved w is not null.
  Window* w = wm().find_quiet(h);
  return takes_focus(h) && (w->style & WS_TABSTOP);
}

// The next window of `list` after `from` (before it when `previous`),
// wrapping, that satisfies `ok`; `from` itself when no other does.
template <typename Pred>
HWND cycle(const std::vector<HWND>& list, HWND from, bool previous, Pred ok) {
  // An empty list yields null even when `from` is given.
  if (list.empty()) return nullptr;
  const auto n = static_cast<std::ptrdiff_t>(list.size());
  auto it = std::find(list.begin(), list.end(), from);
  // When `from` is not in the list, start sits one step before the edge, so the first step lands
  // on index 0 going forward ((n-1)+1 mod n) or on index n-1 going backward (0-1 wrapped).
  std::ptrdiff_t start = it == list.end() ? (previous ? 0 : n - 1) : it - list.begin();
  for (std::ptrdiff_t step = 1; step <= n; ++step) {
    // The extra "+ n) % n" is needed because C++ % keeps the sign of the left operand: with n = 4,
    // start 0 and one step back, -1 % 4 is -1, and (-1 + 4) % 4 gives 3.
    const std::ptrdiff_t i = ((start + (previous ? -step : step)) % n + n) % n;
    // `from` is skipped here, so it can only come back through the fallback below.
    if (list[static_cast<std::size_t>(i)] != from && ok(list[static_cast<std::size_t>(i)])) {
      return list[static_cast<std::size_t>(i)];
    }
  }
  // `from` is the fallback only if it is in the list and still passes `ok`; otherwise the result
  // is null.
  return (it != list.end() && ok(from)) ? from : nullptr;
}

bool is_auto_radio(HWND h) {
  Window* w = wm().find_quiet(h);
  // Only the auto radio type matches. Other radio styles are focused by the arrow keys but not
  // clicked.
  return w && (w->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// Folds only ASCII a–z, so mnemonic letters outside that range must match exactly.
char16_t fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// The letter after a single '&' of a caption ("&&" is a plain '&').
char16_t mnemonic_of(const std::u16string& text) {
  // The loop stops before the last character, so a trailing '&' marks nothing. In "&&&Go" the pair
  // at 0–1 is skipped and the '&' at 2 yields 'G'; "A&&B" yields 0.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return fold(text[i + 1]);
  }
  return 0;
}

// Alt+letter, or a plain letter when the focused control does not take
// characters: the control whose caption marks that letter acts as if clicked;
// a static text passes the focus on to the control after it.
bool mnemonic(HWND dialog, HWND focus, char16_t ch) {
  Window* d = wm().find_quiet(dialog);
  if (!d || ch == 0) return false;
  const char16_t key = fold(ch);
  // This is a copy, since auto deduces a value type, so messages sent below that change the
  // dialog's children do not disturb this loop.
  const auto children = d->children;
  const auto n = children.size();
  auto start = std::find(children.begin(), children.end(), focus);
  // The search starts just after the focused control and wraps, so pressing the same letter again
  // moves to the next control marked with it. With no children, n is 0 and the loop never runs.
  const std::size_t first = start == children.end() ? 0 : static_cast<std::size_t>(start - children.begin()) + 1;
  for (std::size_t k = 0; k < n; ++k) {
    HWND h = children[(first + k) % n];
    Window* w = wm().find_quiet(h);
    if (!w || !takes_focus(h) || mnemonic_of(w->text) != key) continue;
    const LRESULT code = send(h, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      // A matching static text moves the focus to the next tab stop after it. The key counts as
      // handled even when no such stop exists.
      if (HWND next = GetNextDlgTabItem(dialog, h, FALSE)) send(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
      return true;
    }
    send(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(h), TRUE);
    // The focus moves first; only controls that report DLGC_BUTTON are then clicked.
    if (code & DLGC_BUTTON) send(h, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = wm().find(dialog);
  if (!d) return nullptr;
  // A control that is not a child is treated as no control, so the cycle starts from an edge of
  // the list.
  if (control && !IsChild(dialog, control)) control = nullptr;
  return cycle(d->children, control, previous != FALSE, tab_stop);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = wm().find(dialog);
  if (!d) return nullptr;
  if (!control || !IsChild(dialog, control)) {
    // Without a usable control, the search runs in the group of the first child and starts from an
    // edge of it.
    return d->children.empty() ? nullptr : cycle(group_of(d->children.front()), nullptr, previous != FALSE, takes_focus);
  }
  // Group moves accept any focusable control, not only tab stops, unlike GetNextDlgTabItem.
  return cycle(group_of(control), control, previous != FALSE, takes_focus);
}

BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
  if (!msg || !wm().find_quiet(dialog)) return FALSE;
  // Messages for windows outside the dialog are neither handled nor dispatched here, and FALSE is
  // returned.
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    HWND focus = msg->hwnd;
    // The key and the message are passed along so the control can claim particular keys.
    const LRESULT code = send(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    // GetKeyState is negative when the high bit is set, which means the key is down.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (!(code & DLGC_WANTALLKEYS)) {
      switch (msg->wParam) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          // With lParam 0, wParam 1 moves to the previous tab stop and 0 moves to the next.
          send(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          if (focus == dialog) return TRUE;
          // Left and Up move backward in the group; Right and Down move forward.
          HWND next = GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
          if (next && next != focus) {
            send(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            // Only a control that reports DLGC_RADIOBUTTON and has the auto radio style is checked
            // by moving onto it.
            if ((send(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) && is_auto_radio(next)) {
              send(next, BM_CLICK, 0, 0);
            }
          }
          return TRUE;
        }
        case VK_RETURN: {
          WORD id = IDOK;
          // A focused default push button sends its own id. Otherwise the dialog's DM_GETDEFID
          // answer is used when it carries DC_HASDEFID, and IDOK when it does not.
          if (focus != dialog && (code & DLGC_DEFPUSHBUTTON)) {
            id = static_cast<WORD>(GetDlgCtrlID(focus));
          } else {
            const LRESULT def = send(dialog, DM_GETDEFID, 0, 0);
            if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
          }
          HWND ctl = GetDlgItem(dialog, id);
          // A disabled target swallows Enter. A missing control still sends WM_COMMAND, with a
          // null lParam.
          if (ctl && !IsWindowEnabled(ctl)) return TRUE;
          send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
          return TRUE;
        }
        case VK_ESCAPE:
          // Escape always sends IDCANCEL, whether or not such a control exists.
          send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
          return TRUE;
        default: break;
      }
    }
  }
  if (msg->message == WM_SYSCHAR || msg->message == WM_CHAR) {
    HWND focus = msg->hwnd;
    const LRESULT code = send(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const bool wants = (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) != 0;
    const auto ch = static_cast<char16_t>(msg->wParam);
    // WM_SYSCHAR (Alt+letter) always tries mnemonics. WM_CHAR tries them only for characters above
    // space that the control does not want. A focused dialog passes null so the search starts at
    // the first child.
    if ((msg->message == WM_SYSCHAR || (!wants && ch > u' ')) && mnemonic(dialog, focus == dialog ? nullptr : focus, ch)) {
      return TRUE;
    }
  }
  // Every message not consumed above is translated and dispatched here and reported as TRUE, so
  // the caller must not dispatch it again.
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
