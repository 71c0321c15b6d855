// A push button that looks like a hyperlink. The toolkit button owns the mouse,
// keyboard and focus behaviour; the painter held here draws it. DrawInState
// repaints it in a chosen state from outside the paint cycle.
#pragma once

#include <Trv.h>

#include "url_button_painter.h"

class URLButton : public AbstractButton {
  DECLARE_DYNAMIC(URLButton)
 public:
  URLButton();
  ~URLButton() override;

  // Draws the link now in state 0, 1 or 2 (normal, hot, pressed); any other
  // state, or a button without a window, draws nothing.
  void DrawInState(int state);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  URLButtonPainter m_painter;
};
