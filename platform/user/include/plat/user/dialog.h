// Dialogs from template bytes of known size: the resource loader hands its
// RT_DIALOG data here (the *Indirect* API functions cannot know the size of
// the memory they are given and read the template as far as it claims).
#pragma once

#include <cstddef>
#include <span>

#include "winuser.h"

namespace plat::user {

HWND create_dialog(HINSTANCE instance, std::span<const std::byte> templ, HWND parent, DLGPROC proc,
                   LPARAM init_param);
// -1 when the template is malformed or the dialog cannot be created.
INT_PTR dialog_box(HINSTANCE instance, std::span<const std::byte> templ, HWND parent, DLGPROC proc,
                   LPARAM init_param);

// Runs the modal loop of an existing dialog window until EndDialog: disables
// the owner, shows the dialog, returns the EndDialog result and destroys the
// dialog. The message box runs on it.
INT_PTR run_modal(HWND dialog, HWND owner);

}  // namespace plat::user
