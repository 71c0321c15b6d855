/*
 * Push button class painted whole by the shared toolkit painter with a hot flag; mouse moves
 * update it through track_hot, a mouse leave clears it and repaints without erasing, and Default()
 * keeps the standard handling.
 */
#include "Trv.h"
#include "control_look.h"

IMPLEMENT_DYNAMIC(TarvelButton2, CButton)

BEGIN_MESSAGE_MAP(TarvelButton2, CButton)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

TarvelButton2::TarvelButton2() = default;
TarvelButton2::~TarvelButton2() = default;

void TarvelButton2::OnPaint() { plat::toolkit::paint_control(*this, hot_); }

// The face is painted whole in OnPaint.
BOOL TarvelButton2::OnEraseBkgnd(CDC*) { return TRUE; }

void TarvelButton2::OnMouseMove(UINT, CPoint) {
  hot_ = plat::toolkit::track_hot(*this, hot_);
  Default();
}

void TarvelButton2::OnMouseLeave() {
  hot_ = false;
  Invalidate(FALSE);
  Default();
}
