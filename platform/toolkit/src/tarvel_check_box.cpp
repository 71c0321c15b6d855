/*
 * Check box class painted whole by the shared toolkit painter with a hot flag; mouse moves set it
 * through track_hot, a mouse leave clears it and invalidates without erasing, and each handler
 * still calls Default().
 */
#include "Trv.h"
#include "control_look.h"

IMPLEMENT_DYNAMIC(TarvelCheckBox, CButton)

BEGIN_MESSAGE_MAP(TarvelCheckBox, CButton)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

TarvelCheckBox::TarvelCheckBox() = default;
TarvelCheckBox::~TarvelCheckBox() = default;

void TarvelCheckBox::OnPaint() { plat::toolkit::paint_control(*this, hot_); }

// The face is painted whole in OnPaint.
BOOL TarvelCheckBox::OnEraseBkgnd(CDC*) { return TRUE; }

void TarvelCheckBox::OnMouseMove(UINT, CPoint) {
  hot_ = plat::toolkit::track_hot(*this, hot_);
  Default();
}

void TarvelCheckBox::OnMouseLeave() {
  hot_ = false;
  Invalidate(FALSE);
  Default();
}
