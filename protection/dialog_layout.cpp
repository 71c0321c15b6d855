/*
 * Turns the protection dialog's fixed pixel geometry into values. It picks a font class from the
 * size class string, colours the labels, centres the header, and places the label patch, the help
 * link and the controls. Every function depends only on its arguments.
 */
#include "dialog_layout.h"

namespace dialog_layout {

// Only the exact text "9" selects height 12 with no shift; "09", "9 " and the empty string all
// give height 16 and move the text up 4.
FontClass ChooseFontClass(std::u16string_view sizeClass) {
  if (sizeClass == u"9") return {12, 0};
  return {16, -4};
}

COLORREF LabelTextColour(int enable) { return enable == 1 ? kTextColour : kDimmedTextColour; }

// For example, top 0 and bottom 32 give (0 - 32 + 41) / 2 = 4, and bottom 48 gives -7 / 2 = -3.
int HeaderTextTop(int measuredTop, int measuredBottom) { return (measuredTop - measuredBottom + 41) / 2; }

POINT GroupLabelOrigin(int textOffset) { return POINT{49, 80 + textOffset}; }

POINT PromptOrigin(int textOffset) { return POINT{46, 105 + textOffset}; }

RECT LabelPatch(const RECT& measuredLabel) {
  return RECT{measuredLabel.left - 4, measuredLabel.top, measuredLabel.right + 4, measuredLabel.bottom};
}

// The left edge is 470 - textWidth, so the link always ends at x = 470.
LinkPlacement HelpLinkPlacement(int textWidth, int textHeight) { return {470 - textWidth, textWidth, textHeight + 5}; }

std::optional<POINT> ControlOrigin(Control control, bool compact) {
  switch (control) {
    case Control::EnableBox:
      return POINT{28, 54};
    case Control::BalloonBox:
      return compact ? POINT{28, 78} : POINT{42, 238};
    case Control::LowRadio:
      return compact ? std::nullopt : std::optional<POINT>(POINT{61, 144});
    case Control::MidRadio:
      return compact ? std::nullopt : std::optional<POINT>(POINT{61, 172});
    case Control::HighRadio:
      return compact ? std::nullopt : std::optional<POINT>(POINT{61, 200});
  }
  // Reached only for a value outside the enumerators.
  return std::nullopt;
}

}  // namespace dialog_layout
