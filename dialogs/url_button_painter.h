// The painter of the link button: the caption underlined, centred on one line,
// in a colour per state on a white ground, and a dotted black focus frame on
// the rectangle's own outermost pixels. Every call makes its brush, pen or font
// and deletes it before returning.
#pragma once

#include <Trv.h>

// Text colours of the four states.
constexpr COLORREF kLinkNormal = 0x00FF0000;    // blue
constexpr COLORREF kLinkHot = 0x00800000;       // navy
constexpr COLORREF kLinkPressed = 0x000000FF;   // red
constexpr COLORREF kLinkDisabled = 0x00C0C0C0;  // silver
constexpr COLORREF kLinkGround = 0x00FFFFFF;

class URLButtonPainter : public AbstractButtonPainter {
 public:
  URLButtonPainter() = default;
  ~URLButtonPainter() override;

  void DrawState0(CDC* dc, const RECT& rect, const CString& caption) override;
  void DrawState1(CDC* dc, const RECT& rect, const CString& caption) override;
  void DrawState2(CDC* dc, const RECT& rect, const CString& caption) override;
  void DrawState3(CDC* dc, const RECT& rect, const CString& caption) override;
  void DrawFocus(CDC* dc, const RECT& rect) override;
  void DrawButtonText(CDC* dc, const RECT& rect, COLORREF colour, const CString& caption) override;

 private:
  void DrawState(CDC* dc, const RECT& rect, const CString& caption, COLORREF colour);
};
