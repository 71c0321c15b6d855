// The classes every process has: dialogs, buttons, static texts and tooltips.
#include "wm.h"

namespace plat::user {

void register_builtin_classes() {
  register_dialog_class();
  register_button_class();
  register_tooltip_class();
  register_static_class();
}

}  // namespace plat::user
