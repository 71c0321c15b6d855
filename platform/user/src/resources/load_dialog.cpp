/*
 * Finds a dialog template resource by name and passes it to the indirect creation functions. The
 * modeless form returns null and the modal form returns -1 when no template is found.
 */
#include "resource_lookup.h"
#include "winuser.h"

namespace {

// The dialog template of the best language; null (last error set) when none.
LPCDLGTEMPLATEW find_dialog(HINSTANCE instance, LPCWSTR name) {
  const auto found = plat::user::find_resources(instance, RT_DIALOG, name, 0);
  if (found.empty()) return nullptr;
  // The resource data is used in place as the template, with no copy.
  return reinterpret_cast<LPCDLGTEMPLATEW>(found.front()->data);
}

}  // namespace

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR template_name, HWND parent, DLGPROC proc, LPARAM init_param) {
  const LPCDLGTEMPLATEW templ = find_dialog(instance, template_name);
  if (templ == nullptr) return nullptr;
  return CreateDialogIndirectParamW(instance, templ, parent, proc, init_param);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND parent, DLGPROC proc, LPARAM init_param) {
  const LPCDLGTEMPLATEW templ = find_dialog(instance, template_name);
  if (templ == nullptr) return -1;
  return DialogBoxIndirectParamW(instance, templ, parent, proc, init_param);
}
