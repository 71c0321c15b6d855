/*
 * Defaulted constructor and destructor of the painter base class.
 */
#include "Trv.h"

AbstractButtonPainter::AbstractButtonPainter() = default;
AbstractButtonPainter::~AbstractButtonPainter() = default;
