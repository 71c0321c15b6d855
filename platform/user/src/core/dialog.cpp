// The dialog manager: the dialog class, dialogs from templates, the modal
// loop and the default dialog procedure.
#include <algorithm>
#include <memory>

#include "errhandlingapi.h"
#include "plat/user/dialog.h"
#include "plat/user/dialog_template.h"
#include "plat/user/dialog_units.h"
#include "wm.h"

namespace plat::user {
namespace {

constexpr LONG kErrorControlIdNotFound = 1421;
// The caller gives no size, so the indirect entry points let the parser see at most this many
// bytes (1 MiB).
constexpr std::size_t kIndirectTemplateLimit = std::size_t{1} << 20;

// Held by shared_ptr so run_modal keeps its copy even if the dialog and its data die during the
// loop. EndDialog only marks this state, and the loop notices on its next pass.
struct ModalState {
  bool ended = false;
  INT_PTR result = 0;
};

struct DialogData : ControlData {
  ~DialogData() override {
    if (template_font) DeleteObject(template_font);
  }
  HFONT template_font = nullptr;  // created from DS_SETFONT, owned
  HFONT font = nullptr;           // what WM_GETFONT answers
  // Dialog base units of the template font; MapDialogRect scales with them.
  BaseUnits base{};
  // Zero means unknown; default_id fills it in lazily and caches it.
  WORD def_id = 0;
  // The child focused when the dialog lost activation or finished WM_INITDIALOG, restored on
  // reactivation.
  HWND saved_focus = nullptr;
  std::shared_ptr<ModalState> modal = std::make_shared<ModalState>();
};

DialogData* dialog_data(HWND hwnd) {
  Window* w = wm().find_quiet(hwnd);
  return w ? dynamic_cast<DialogData*>(w->data.get()) : nullptr;
}

// Measures the 52 letters on a 1x1 scratch surface; base_units turns the total width and tmHeight
// into base units. If no DC can be made, it uses 8 by 16.
BaseUnits font_base_units(HGDIOBJ font) {
  gdi::Surface scratch;
  scratch.resize(1, 1);
  HDC hdc = gdi::CreateSurfaceDC(scratch, POINT{0, 0}, RECT{0, 0, 1, 1});
  if (!hdc) return BaseUnits{8, 16};
  // The previous font is not restored because the DC is deleted right after.
  if (font) SelectObject(hdc, font);
  static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  TEXTMETRICW tm{};
  GetTextExtentPoint32W(hdc, kAlphabet, 52, &size);
  GetTextMetricsW(hdc, &tm);
  DeleteDC(hdc);
  return base_units(size.cx, tm.tmHeight);
}

// For names the pointer refers into n, which must outlive its use.
LPCWSTR name_pointer(const NameOrOrdinal& n) {
  return n.is_ordinal() ? MAKEINTRESOURCEW(n.ordinal) : n.name.c_str();
}

bool is_push_code(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// An id set through DM_SETDEFID wins. Otherwise the first child answering DLGC_DEFPUSHBUTTON
// supplies it and is cached; 0 means none.
WORD default_id(HWND dlg) {
  DialogData* d = dialog_data(dlg);
  if (d && d->def_id) return d->def_id;
  Window* w = wm().find_quiet(dlg);
  if (!w) return 0;
  for (HWND h : w->children) {
    if (send(h, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) {
      const WORD id = static_cast<WORD>(GetDlgCtrlID(h));
      if (d) d->def_id = id;
      return id;
    }
  }
  return 0;
}

// The push button that looks like the default one: the focused push button,
// or the dialog's default button while the focus is elsewhere.
void show_default(HWND dlg, HWND focused) {
  const WORD def = default_id(dlg);
  const bool focus_is_push = focused && is_push_code(send(focused, WM_GETDLGCODE, 0, 0));
  Window* w = wm().find_quiet(dlg);
  if (!w) return;
  // The child list is copied because BM_SETSTYLE handlers run during the loop.
  const auto children = w->children;
  for (HWND h : children) {
    const LRESULT code = send(h, WM_GETDLGCODE, 0, 0);
    if (!is_push_code(code)) continue;
    // With focus on a Cancel push button, Cancel takes the default look and the default-id button
    // loses it. With focus in an edit field, the default-id button gets it back.
    const bool want = focus_is_push ? h == focused : GetDlgCtrlID(h) == def;
    const bool has = (code & DLGC_DEFPUSHBUTTON) != 0;
    if (want != has) send(h, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

// The default-button look is updated before focus moves.
void dlg_set_focus(HWND dlg, HWND target) {
  if (!target) return;
  show_default(dlg, target);
  SetFocus(target);
}

// The saved child is used only if it is still a child, enabled and visible; otherwise focus goes
// to the first tab stop, and with none nothing changes.
void restore_focus(HWND dlg) {
  DialogData* d = dialog_data(dlg);
  HWND target = (d && d->saved_focus && IsChild(dlg, d->saved_focus) && IsWindowEnabled(d->saved_focus) &&
                 IsWindowVisible(d->saved_focus))
                    ? d->saved_focus
                    : GetNextDlgTabItem(dlg, nullptr, FALSE);
  if (target) dlg_set_focus(dlg, target);
}

// Handles what the dialog procedure left unhandled.
LRESULT default_dialog(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  DialogData* d = dialog_data(hwnd);
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      // A disabled Cancel button blocks closing. With no Cancel control the WM_COMMAND is still
      // sent, with a null lParam.
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      send(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_NEXTDLGCTL: {
      // A nonzero LOWORD(lparam) means wparam is the target window. Otherwise a nonzero wparam
      // steps to the previous tab item and zero steps to the next.
      HWND target = LOWORD(lparam) ? reinterpret_cast<HWND>(wparam)
                                   : GetNextDlgTabItem(hwnd, GetFocus(), wparam != 0 ? TRUE : FALSE);
      if (target && (target == hwnd || IsChild(hwnd, target))) dlg_set_focus(hwnd, target);
      return 0;
    }
    case DM_GETDEFID: {
      const WORD id = default_id(hwnd);
      // The answer packs the id with DC_HASDEFID in the high word; 0 means no default button.
      return id ? static_cast<LRESULT>(MAKELONG(id, DC_HASDEFID)) : 0;
    }
    case DM_SETDEFID:
      if (d) d->def_id = static_cast<WORD>(wparam);
      // The default look is recomputed, with focus outside the dialog treated as none.
      show_default(hwnd, GetFocus() && IsChild(hwnd, GetFocus()) ? GetFocus() : nullptr);
      return TRUE;
    case WM_SETFOCUS: restore_focus(hwnd); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND f = GetFocus();
        // Records the focused child on deactivation so reactivation can return to it.
        if (d && f && IsChild(hwnd, f)) d->saved_focus = f;
      } else {
        restore_focus(hwnd);
        // If no child can take focus, the dialog itself does.
        if (!GetFocus()) SetFocus(hwnd);
      }
      return 0;
    case WM_SETFONT:
      if (d) d->font = reinterpret_cast<HFONT>(wparam);
      if (lparam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    default: return DefWindowProcW(hwnd, msg, wparam, lparam);
  }
}

// For these messages the dialog procedure's return value is itself the answer. For all others it
// only means handled, and the answer comes from DWLP_MSGRESULT.
bool returns_directly(UINT msg) {
  switch (msg) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case 0x002E:  // WM_VKEYTOITEM
    case 0x002F:  // WM_CHARTOITEM
    case 0x0037:  // WM_QUERYDRAGICON
    case 0x0039:  // WM_COMPAREITEM
      return true;
    default: return false;
  }
}

// Builds the frame, then the controls, sends WM_INITDIALOG and sets initial focus. show is false
// for modal use, where run_modal does the showing.
HWND create_from_template(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param,
                          bool show) {
  HFONT font = nullptr;
  BaseUnits base = font_base_units(GetStockObject(SYSTEM_FONT));
  if (t.font) {
    // A negative height requests character height: points become pixels at 96 dpi, so 9 pt gives
    // -12.
    const int height = -mul_div(t.font->point_size, 96, 72);
    font = CreateFontW(height, 0, 0, 0, t.font->weight ? t.font->weight : FW_NORMAL, t.font->italic, FALSE, FALSE,
                       t.extended ? t.font->charset : DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, t.font->face.c_str());
    if (font) base = font_base_units(font);
  }
  // Template coordinates are dialog units, scaled by the template font's base units or by the
  // system font's when there is none.
  const RECT size = dialog_to_pixels(RECT{0, 0, t.cx, t.cy}, base);
  const RECT pos = dialog_to_pixels(RECT{t.x, t.y, 0, 0}, base);
  DWORD ex = t.ex_style;
  if (t.style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  RECT outer = size;
  // The template gives the client size; this grows it to the outer size for the frame style.
  AdjustWindowRectEx(&outer, t.style, FALSE, ex);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  POINT origin{pos.left, pos.top};
  // DS_CENTER centres on the screen. Otherwise an owned top-level dialog reads x,y relative to the
  // parent's client area, unless DS_ABSALIGN is set.
  if (t.style & DS_CENTER) {
    origin = POINT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
  } else if (parent && !(t.style & DS_ABSALIGN) && !(t.style & WS_CHILD)) {
    ClientToScreen(parent, &origin);
  }
  const std::u16string class_name = t.class_name.empty() ? std::u16string() : t.class_name.name;
  LPCWSTR cls = t.class_name.empty() ? WC_DIALOG : name_pointer(t.class_name);
  // WS_VISIBLE is stripped so the dialog stays hidden while controls are built and WM_INITDIALOG
  // runs.
  HWND hwnd = CreateWindowExW(ex, cls, t.title.c_str(), t.style & ~WS_VISIBLE, origin.x, origin.y, width, height,
                              parent, nullptr, instance, reinterpret_cast<LPVOID>(param));
  if (!hwnd) {
    if (font) DeleteObject(font);
    return nullptr;
  }
  Window* w = wm().find_quiet(hwnd);
  // A custom dialog class may not have created DialogData at WM_NCCREATE, so it is added here.
  if (!dynamic_cast<DialogData*>(w->data.get())) w->data = std::make_unique<DialogData>();
  DialogData* d = dialog_data(hwnd);
  d->template_font = font;
  d->font = font;
  d->base = base;
  // The procedure is stored only when the class reserved enough extra bytes; otherwise DefDlgProcW
  // finds no procedure.
  if (w->extra.size() >= DWLP_DLGPROC + sizeof(DLGPROC)) {
    SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  }
  if (font) send(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const auto& item : t.items) {
    const RECT r = dialog_to_pixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, base);
    std::u16string item_class =
        item.class_name.is_ordinal() ? predefined_class_name(item.class_name.ordinal) : item.class_name.name;
    LPCWSTR title = item.title.is_ordinal() ? MAKEINTRESOURCEW(item.title.ordinal) : item.title.name.c_str();
    // An unknown predefined ordinal gives an empty class name and counts as a failed control.
    HWND child = item_class.empty()
                     ? nullptr
                     : CreateWindowExW(item.ex_style | WS_EX_NOPARENTNOTIFY, item_class.c_str(), title,
                                       item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top, hwnd,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                       item.creation_data.empty()
                                           ? nullptr
                                           : const_cast<std::byte*>(item.creation_data.data()));
    // Creating a child can destroy the dialog, so work stops without touching it.
    if (!IsWindow(hwnd)) return nullptr;
    if (!child) {
      // With DS_NOFAILCREATE, controls that could not be created are skipped instead of failing
      // the whole dialog.
      if (t.style & DS_NOFAILCREATE) continue;
      DestroyWindow(hwnd);
      SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
      return nullptr;
    }
    if (font) send(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }

  HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
  // wparam carries the first tab stop; a nonzero reply asks the dialog manager to set focus
  // itself.
  const LRESULT init = send(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(hwnd)) return nullptr;
  // Looked up again because the WM_INITDIALOG handler ran arbitrary code.
  d = dialog_data(hwnd);
  if (d) {
    if (init) {
      d->saved_focus = GetNextDlgTabItem(hwnd, nullptr, FALSE);
      // Focus moves now only if the dialog is already active; otherwise saved_focus is applied on
      // activation.
      if (GetActiveWindow() == hwnd && d->saved_focus) dlg_set_focus(hwnd, d->saved_focus);
    } else if (HWND f = GetFocus(); f && IsChild(hwnd, f)) {
      d->saved_focus = f;
    }
  }
  // A dialog that EndDialog already ended during WM_INITDIALOG is not shown.
  if (show && (t.style & WS_VISIBLE) && !(d && d->modal->ended)) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

}  // namespace

HWND create_dialog(HINSTANCE instance, std::span<const std::byte> templ, HWND parent, DLGPROC proc,
                   LPARAM init_param) {
  auto t = parse_dialog_template(templ);
  if (!t) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return create_from_template(instance, *t, parent, proc, init_param, true);
}

INT_PTR dialog_box(HINSTANCE instance, std::span<const std::byte> templ, HWND parent, DLGPROC proc,
                   LPARAM init_param) {
  auto t = parse_dialog_template(templ);
  if (!t) {
    SetLastError(ERROR_INVALID_DATA);
    return -1;
  }
  // A modal dialog is owned by the parent's root window, which run_modal disables.
  HWND owner = parent ? root_of(parent) : nullptr;
  HWND dlg = create_from_template(instance, *t, owner, proc, init_param, false);
  if (!dlg) return -1;
  return run_modal(dlg, owner);
}

INT_PTR run_modal(HWND dialog, HWND owner) {
  if (!IsWindow(dialog)) return -1;
  DialogData* d = dialog_data(dialog);
  // Lets dialogs made without the template path run modally too.
  if (!d) {
    Window* w = wm().find_quiet(dialog);
    w->data = std::make_unique<DialogData>();
    d = dialog_data(dialog);
  }
  const auto state = d->modal;
  HWND owner_root = owner ? root_of(owner) : nullptr;
  // Only an owner that was enabled and is disabled here gets enabled again afterwards.
  const bool disabled_owner = owner_root && owner_root != dialog && IsWindowEnabled(owner_root);
  if (disabled_owner) EnableWindow(owner_root, FALSE);
  // If EndDialog ran in WM_INITDIALOG, the dialog is never shown and the loop never runs.
  if (!state->ended) ShowWindow(dialog, SW_SHOWNORMAL);
  MSG msg;
  while (!state->ended && IsWindow(dialog)) {
    if (!GetMessageW(&msg, nullptr, 0, 0)) {
      // GetMessageW removed WM_QUIT from the queue; posting it again lets the enclosing loop see
      // it as well.
      PostQuitMessage(static_cast<int>(msg.wParam));  // the outer loop ends too
      break;
    }
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // A dialog destroyed without EndDialog reports failure.
  const INT_PTR result = state->ended ? state->result : -1;
  // The owner is enabled again before the dialog is destroyed, so activation can return to it.
  if (disabled_owner && IsWindow(owner_root)) EnableWindow(owner_root, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (owner_root && IsWindow(owner_root) && IsWindowVisible(owner_root)) SetActiveWindow(owner_root);
  return result;
}

// Always records the control; focus moves now only if the dialog is active.
void set_dialog_focus(HWND dialog, HWND control) {
  DialogData* d = dialog_data(dialog);
  if (!d) return;
  d->saved_focus = control;
  if (GetActiveWindow() == dialog) dlg_set_focus(dialog, control);
}

// Returns the siblings from the nearest WS_GROUP at or before control up to just before the next
// WS_GROUP. With A(group) B C D(group) E, C gives A B C. The first sibling starts a group even
// without the flag, and a control without a listed parent yields only itself.
std::vector<HWND> group_of(HWND control) {
  Window* w = wm().find_quiet(control);
  if (!w || !w->parent) return {control};
  Window* p = wm().find_quiet(w->parent);
  if (!p) return {control};
  const auto& sib = p->children;
  const auto it = std::find(sib.begin(), sib.end(), control);
  if (it == sib.end()) return {control};
  auto style_of = [](HWND h) {
    Window* s = wm().find_quiet(h);
    return s ? s->style : 0;
  };
  std::size_t start = static_cast<std::size_t>(it - sib.begin());
  while (start > 0 && !(style_of(sib[start]) & WS_GROUP)) --start;
  std::size_t end = static_cast<std::size_t>(it - sib.begin()) + 1;
  while (end < sib.size() && !(style_of(sib[end]) & WS_GROUP)) ++end;
  return std::vector<HWND>(sib.begin() + static_cast<std::ptrdiff_t>(start),
                           sib.begin() + static_cast<std::ptrdiff_t>(end));
}

void register_dialog_class() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProcW;
  // DLGWINDOWEXTRA reserves the DWLP_ slots that DefDlgProcW reads.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  // A colour index plus one, decoded by erase_background.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = u"#32770";
  // Added straight to the window manager with a fixed atom, so WC_DIALOG resolves to this class.
  WindowClass c;
  c.name = u"#32770";
  c.atom = 0x8002;  // WC_DIALOG
  c.style = wc.style;
  c.proc = wc.lpfnWndProc;
  c.wnd_extra = wc.cbWndExtra;
  c.background = wc.hbrBackground;
  wm().add_class(c);
}

}  // namespace plat::user

using namespace plat::user;

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW templ, HWND parent, DLGPROC proc,
                                LPARAM init_param) {
  if (!templ) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The caller's memory has no stated size: the template is read as far as it claims.
  return create_dialog(instance, std::span(reinterpret_cast<const std::byte*>(templ), kIndirectTemplateLimit), parent,
                       proc, init_param);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW templ, HWND parent, DLGPROC proc,
                                LPARAM init_param) {
  if (!templ) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  return dialog_box(instance, std::span(reinterpret_cast<const std::byte*>(templ), kIndirectTemplateLimit), parent,
                    proc, init_param);
}

// Only marks the modal state; the window is not destroyed here. run_modal ends on its next loop
// check.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogData* d = dialog_data(dialog);
  if (!d) {
    // The error is set only for existing windows that are not dialogs.
    if (wm().find(dialog)) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  d->modal->ended = true;
  d->modal->result = result;
  return TRUE;
}

LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  Window* w = wm().find(hwnd);
  if (!w) return 0;
  if (msg == WM_NCCREATE && !dynamic_cast<DialogData*>(w->data.get())) w->data = std::make_unique<DialogData>();
  DLGPROC proc = nullptr;
  if (w->extra.size() >= DWLP_DLGPROC + sizeof(DLGPROC)) {
    proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC));
  }
  if (proc) {
    // The result slot is cleared so a procedure that handles the message without setting it
    // answers 0.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
    const INT_PTR r = proc(hwnd, msg, wparam, lparam);
    // The WM_INITDIALOG return is passed on unchanged because it decides focus.
    if (msg == WM_INITDIALOG) return r;
    if (r) {
      if (returns_directly(msg)) return r;
      // A destroyed dialog can no longer be read, so it answers 0.
      return IsWindow(hwnd) ? GetWindowLongPtrW(hwnd, DWLP_MSGRESULT) : 0;
    }
    // When the message is unhandled but the window is gone, default processing is skipped.
    if (!IsWindow(hwnd)) return 0;
  }
  return default_dialog(hwnd, msg, wparam, lparam);
}

// Searches direct children only and returns the first with a matching id.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = wm().find(dialog);
  if (!w) return nullptr;
  for (HWND h : w->children) {
    Window* c = wm().find_quiet(h);
    if (c && static_cast<int>(c->id) == id) return h;
  }
  SetLastError(kErrorControlIdNotFound);
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = wm().find(hwnd);
  // Windows without a parent answer 0.
  if (!w || !w->parent) return 0;
  return static_cast<int>(w->id);
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
  HWND h = GetDlgItem(dialog, id);
  return h ? SetWindowTextW(h, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int max_count) {
  HWND h = GetDlgItem(dialog, id);
  if (!h) {
    // A missing control still leaves an empty string in the buffer.
    if (buffer && max_count > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(h, buffer, max_count));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // When signed, the bits are read as int, so 0xFFFFFFFF shows as "-1".
  const std::string s = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  const std::u16string text(s.begin(), s.end());
  return SetDlgItemTextW(dialog, id, text.c_str());
}

// Accepts leading spaces, one '-' when signed, then digits only; anything else, including trailing
// spaces, returns 0 with translated FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  if (translated) *translated = FALSE;
  WCHAR buf[32];
  // Reads at most 31 characters.
  const UINT n = GetDlgItemTextW(dialog, id, buf, 32);
  std::size_t i = 0;
  while (i < n && buf[i] == u' ') ++i;
  bool negative = false;
  if (is_signed && i < n && buf[i] == u'-') negative = true, ++i;
  if (i >= n) return 0;
  long long v = 0;
  for (; i < n; ++i) {
    if (buf[i] < u'0' || buf[i] > u'9') return 0;
    v = v * 10 + (buf[i] - u'0');
    // Stops once the value passes 32 bits, so v cannot overflow.
    if (v > 0xFFFFFFFFLL) return 0;
  }
  if (negative) v = -v;
  // "-5" passes and returns 0xFFFFFFFB with translated TRUE.
  if (is_signed && (v > 0x7FFFFFFFLL || v < -0x80000000LL)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND h = GetDlgItem(dialog, id);
  if (!h) return FALSE;
  send(h, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND h = GetDlgItem(dialog, id);
  return h ? static_cast<UINT>(send(h, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first_id, int last_id, int check_id) {
  if (!wm().find(dialog)) return FALSE;
  // Every id in the inclusive range gets BM_SETCHECK; missing ids are skipped and no type is
  // checked.
  for (int id = first_id; id <= last_id; ++id) {
    if (HWND h = GetDlgItem(dialog, id)) send(h, BM_SETCHECK, id == check_id ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wparam, LPARAM lparam) {
  HWND h = GetDlgItem(dialog, id);
  return h ? send(h, msg, wparam, lparam) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogData* d = dialog_data(dialog);
  if (!d || !rect) {
    if (!d && wm().find(dialog)) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *rect = dialog_to_pixels(*rect, d->base);
  return TRUE;
}

LONG GetDialogBaseUnits() {
  // Computed once, on the first call.
  static const BaseUnits base = font_base_units(GetStockObject(SYSTEM_FONT));
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(base.cx), static_cast<WORD>(base.cy)));
}
