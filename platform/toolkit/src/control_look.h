// Painting of the toolkit's own buttons (push button, check box, radio
// button) from the state of the window system's button underneath them.
#pragma once

#include "Trv.h"

namespace plat::toolkit {

// Paints `button` in the toolkit's look; `hot` is whether the mouse is over it.
void paint_control(CButton& button, bool hot);

// Follows the mouse for the hot look: on the first move over the button asks
// for WM_MOUSELEAVE and repaints. Returns the new hot flag.
bool track_hot(CButton& button, bool hot);

}  // namespace plat::toolkit
