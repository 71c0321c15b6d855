// Drawing resources, OnPaint and the painted texts of the protection dialog.
#include "dialog_layout.h"
#include "protection_strings.h"
#include "zep_storage_protection_dlg.h"

namespace {

CString LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return text;
}

// Deleting first lets a repeated CreateDrawingResources recreate the font. The face name comes
// from the string table, so each language picks its own face.
void CreateDialogFont(CFont& font, int height, int weight) {
  font.DeleteObject();
  const CString face = LoadText(protection_strings::kFontFace);
  font.CreateFont(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_LH_ANGLES,
                  CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

void CreateLinePen(CPen& pen, COLORREF colour) {
  // A width of 0 gives a line one pixel wide.
  LOGPEN logPen{PS_SOLID, POINT{0, 0}, colour};
  pen.CreatePenIndirect(&logPen);
}

}  // namespace

void CZepStorageProtectionDlg::CreateDrawingResources() {
  // The size-class text picks the font height and the text offset that DrawTexts later uses to
  // place the group label and the prompt.
  const dialog_layout::FontClass fontClass =
      dialog_layout::ChooseFontClass(LoadText(protection_strings::kFontSizeClass).view());
  textOffset = fontClass.textOffset;
  CreateDialogFont(normalFont, fontClass.height, FW_NORMAL);
  CreateDialogFont(boldFont, fontClass.height, FW_BOLD);

  CreateLinePen(headerLinePen, dialog_layout::kHeaderLineColour);
  CreateLinePen(footerLinePen, dialog_layout::kFooterLineColour);
  frameBrush.CreateSolidBrush(dialog_layout::kFrameColour);
  whiteBrush.CreateSolidBrush(dialog_layout::kWhite);
  bodyBrush.CreateSolidBrush(dialog_layout::kBodyColour);

  // Any DC from an earlier call is released before a new one is taken. A failed GetDC leaves
  // windowDC empty, and its users check for that.
  ReleaseWindowDC();
  if (const HDC hdc = ::GetDC(GetSafeHwnd())) {
    windowDC = std::make_unique<CDC>();
    windowDC->Attach(hdc);
  }

  // The bands and frame are copied from fixed layout constants, and OnPaint fills these
  // rectangles.
  headerBand = dialog_layout::kHeaderBand;
  footerBand = dialog_layout::kFooterBand;
  bodyBand = dialog_layout::kBodyBand;
  sensitivityFrame = dialog_layout::kSensitivityFrame;
}

void CZepStorageProtectionDlg::OnPaint() {
  CPaintDC dc(this);
  dc.FillRect(&headerBand, &whiteBrush);
  dc.FillRect(&footerBand, &whiteBrush);
  dc.FillRect(&bodyBand, &bodyBrush);
  // The frame around the radios is drawn only in the full layout, since the compact layout hides
  // the radios.
  if (compactLayout == 0) dc.FrameRect(&sensitivityFrame, &frameBrush);

  dc.SelectObject(&headerLinePen);
  dc.MoveTo(dialog_layout::kLineFromX, dialog_layout::kHeaderLineY);
  dc.LineTo(dialog_layout::kLineToX, dialog_layout::kHeaderLineY);
  dc.SelectObject(&footerLinePen);
  dc.MoveTo(dialog_layout::kLineFromX, dialog_layout::kFooterLineY);
  dc.LineTo(dialog_layout::kLineToX, dialog_layout::kFooterLineY);

  dc.SetBkColor(dialog_layout::kWhite);
  DrawTexts(&dc);
}

// Everything the texts need is set on each call: the kept window DC still
// holds what the previous call selected.
void CZepStorageProtectionDlg::DrawTexts(CDC* dc) {
  dc->SetBkColor(dialog_layout::kWhite);
  dc->SetTextColor(dialog_layout::kTextColour);
  dc->SelectObject(&boldFont);

  const CString header = LoadText(protection_strings::kHeader);
  CRect headerRect(0, 0, 1, 1);
  // The header is measured first, its top is then computed from the measured height, and its left
  // is fixed at 12 before the real draw.
  dc->DrawText(header, &headerRect, DT_CALCRECT);
  headerRect.top = dialog_layout::HeaderTextTop(headerRect.top, headerRect.bottom);
  headerRect.left = 12;
  dc->DrawText(header, &headerRect, DT_NOCLIP);

  dc->SetBkColor(dialog_layout::kBodyColour);
  dc->SelectObject(&normalFont);
  // The label colour depends on Enable, or on 0 when no settings record exists yet.
  dc->SetTextColor(dialog_layout::LabelTextColour(settings ? static_cast<int>(settings->Enable) : 0));

  const CString label = LoadText(protection_strings::kGroupLabel);
  const POINT labelAt = dialog_layout::GroupLabelOrigin(textOffset);
  // The right edge starts one left of the origin; DT_CALCRECT then widens the rectangle to the
  // text's extent.
  CRect labelRect(labelAt.x, labelAt.y, labelAt.x - 1, labelAt.y + 1);
  dc->DrawText(label, &labelRect, DT_CALCRECT);
  const RECT patch = dialog_layout::LabelPatch(labelRect);
  // The patch under the label is refilled first, so a redraw in the other colour on the window DC
  // does not leave the old glyphs showing.
  dc->FillRect(&patch, &bodyBrush);
  dc->TextOut(labelAt.x, labelAt.y, label);

  if (compactLayout == 0) {
    const POINT promptAt = dialog_layout::PromptOrigin(textOffset);
    CRect promptRect(promptAt.x, promptAt.y, promptAt.x + 3, promptAt.y + 1);
    // Drawn only in the full layout; DT_NOCLIP lets the prompt extend past its 3 x 1 rectangle.
    dc->DrawText(LoadText(protection_strings::kSensitivityPrompt), &promptRect, DT_NOCLIP);
  }
}
