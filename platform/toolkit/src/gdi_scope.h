// GDI objects made for one drawing call and deleted at its end, with the DC's
// previous selections put back first.
#pragma once

#include <vector>

#include "wingdi.h"

namespace plat::toolkit {

class GdiScope {
 public:
  explicit GdiScope(HDC hdc) : hdc_(hdc), saved_(SaveDC(hdc)) {}
  GdiScope(const GdiScope&) = delete;
  GdiScope& operator=(const GdiScope&) = delete;
  ~GdiScope() {
    if (saved_) RestoreDC(hdc_, saved_);
    for (HGDIOBJ o : made_) DeleteObject(o);
  }
  HBRUSH brush(COLORREF c) { return keep(CreateSolidBrush(c)); }
  HPEN pen(COLORREF c) { return keep(CreatePen(PS_SOLID, 1, c)); }
  void fill(const RECT& r, COLORREF c) { FillRect(hdc_, &r, brush(c)); }
  void line(int x0, int y0, int x1, int y1) {
    MoveToEx(hdc_, x0, y0, nullptr);
    LineTo(hdc_, x1, y1);
  }

 private:
  template <typename T>
  T keep(T o) {
    if (o) made_.push_back(o);
    return o;
  }
  HDC hdc_;
  int saved_;
  std::vector<HGDIOBJ> made_;
};

}  // namespace plat::toolkit
