// The common controls the window manager provides (the tooltip control); their
// declarations live with the rest of the window manager's API.
#pragma once

#include "winuser.h"
