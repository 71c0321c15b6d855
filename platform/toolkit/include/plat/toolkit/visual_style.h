// The visual style the toolkit paints in now (TarvelAPI::EnableLuna).
#pragma once

#include "plat/toolkit/look.h"

namespace plat::toolkit {

VisualStyle current_style();

}  // namespace plat::toolkit
