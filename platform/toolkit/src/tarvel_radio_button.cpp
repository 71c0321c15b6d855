/*
 * Radio button class painted whole by the shared toolkit painter with a hot flag; track_hot
 * updates it on mouse moves, a mouse leave clears it and invalidates without erasing, and
 * Default() still runs afterwards.
 */
#include "Trv.h"
#include "control_look.h"

IMPLEMENT_DYNAMIC(TarvelRadioButton, CButton)

BEGIN_MESSAGE_MAP(TarvelRadioButton, CButton)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

TarvelRadioButton::TarvelRadioButton() = default;
TarvelRadioButton::~TarvelRadioButton() = default;

void TarvelRadioButton::OnPaint() { plat::toolkit::paint_control(*this, hot_); }

// The face is painted whole in OnPaint.
BOOL TarvelRadioButton::OnEraseBkgnd(CDC*) { return TRUE; }

void TarvelRadioButton::OnMouseMove(UINT, CPoint) {
  hot_ = plat::toolkit::track_hot(*this, hot_);
  Default();
}

void TarvelRadioButton::OnMouseLeave() {
  hot_ = false;
  Invalidate(FALSE);
  Default();
}
