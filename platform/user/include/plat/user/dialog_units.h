// Dialog units: a template's coordinates scaled by the dialog font's base
// units, x * cx / 4 and y * cy / 8, rounded as MulDiv rounds.
#pragma once

#include "windef.h"

namespace plat::user {

struct BaseUnits {
  int cx = 0;  // average character width
  int cy = 0;  // character height
};

// a * b / c rounded half away from zero; -1 when c is 0 or the result does not fit.
int mul_div(int a, int b, int c);

// Base units from the width of "A..Za..z" (52 characters) and the font's height.
BaseUnits base_units(int width_of_alphabet, int text_height);

RECT dialog_to_pixels(const RECT& units, const BaseUnits& base);

}  // namespace plat::user
