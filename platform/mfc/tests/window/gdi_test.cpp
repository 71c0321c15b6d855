// GDI wrappers: fonts from their description and back, temporaries from
// SelectObject, and painting through CPaintDC in a message-map handler.
#include <string>

#include "mfc_fixture.h"

using namespace mfc_test;

namespace {

// Arguments passed to CreateFont, each expected back unchanged from GetLogFont.
struct FontCase {
  int height;
  int weight;
  BYTE italic;
  BYTE underline;
  const char16_t* face;
};

// Fills its client area with colour, draws a blue line one pixel high at y = 5, and keeps the
// rcPaint it was given.
class PaintedWnd : public CWnd {
 public:
  COLORREF colour = RGB(200, 30, 40);
  RECT painted{};
  int paints = 0;

 protected:
  afx_msg void OnPaint() {
    // CPaintDC calls BeginPaint when constructed and EndPaint when destroyed, which validates the
    // update region the test checks afterwards.
    CPaintDC dc(this);
    ++paints;
    painted = dc.m_ps.rcPaint;
    CBrush brush;
    brush.CreateSolidBrush(colour);
    RECT client;
    GetClientRect(&client);
    dc.FillRect(&client, &brush);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(0, 5);
    dc.LineTo(client.right, 5);
    // The old pen goes back before pen is destroyed at the end of scope, so the DC never holds a
    // deleted pen.
    dc.SelectObject(old);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintedWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

class MfcGdi : public HeadlessTest {};

}  // namespace

TEST_F(MfcGdi, FontDescriptionRoundTrips) {
  // The cases include a negative height and a face name that may not be installed; both must come
  // back exactly as given.
  const FontCase cases[] = {{16, FW_NORMAL, 0, 0, u"DejaVu Sans"},
                            {-12, FW_BOLD, 1, 0, u"Some Face"},
                            {20, FW_NORMAL, 0, 1, u"MS Shell Dlg"}};
  for (const auto& c : cases) {
    CFont font;
    ASSERT_TRUE(font.CreateFont(c.height, 0, 0, 0, c.weight, c.italic, c.underline, 0, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, c.face));
    LOGFONT lf{};
    // GetLogFont returns the number of bytes written, which must be a whole LOGFONT.
    ASSERT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, c.height);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic, c.italic);
    EXPECT_EQ(lf.lfUnderline, c.underline);
    EXPECT_EQ(std::u16string(lf.lfFaceName), c.face);

    CFont copy;
    ASSERT_TRUE(copy.CreateFontIndirect(&lf));
    LOGFONT again{};
    copy.GetLogFont(&again);
    EXPECT_EQ(std::u16string(again.lfFaceName), c.face);
    EXPECT_EQ(again.lfHeight, c.height);
    EXPECT_EQ(CFont::FromHandle(static_cast<HFONT>(copy.m_hObject)), &copy);  // the permanent object
  }
}

TEST_F(MfcGdi, OwnersDeleteTemporariesNever) {
  HGDIOBJ handle = nullptr;
  {
    // The scope ends the brush's lifetime before GetObjectType looks at its handle.
    CBrush brush(RGB(1, 2, 3));
    handle = brush.m_hObject;
    ASSERT_NE(handle, nullptr);
    LOGBRUSH lb{};
    ASSERT_GT(brush.GetLogBrush(&lb), 0);
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
  }
  EXPECT_EQ(GetObjectType(handle), 0u);  // the owner deleted it

  HFONT raw = CreateFontW(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
  // The raw handle has no owning object, so FromHandle creates a temporary for it.
  CFont* temp = CFont::FromHandle(raw);
  ASSERT_NE(temp, nullptr);
  EXPECT_EQ(temp->m_hObject, raw);
  AfxDeleteTempMaps();
  EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_FONT));  // a temporary leaves its handle alone
  DeleteObject(raw);
}

TEST_F(MfcGdi, PaintDcPaintsAndValidates) {
  // A Button-class window, subclassed so that its WM_PAINT goes through PaintedWnd's message map.
  HWND hwnd = CreateWindowExW(0, u"Button", u"", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, nullptr, nullptr,
                              nullptr);
  ASSERT_TRUE(hwnd);
  PaintedWnd wnd;
  ASSERT_TRUE(wnd.SubclassWindow(hwnd));
  wnd.Invalidate(TRUE);
  wnd.UpdateWindow();
  ASSERT_GE(wnd.paints, 1);
  EXPECT_FALSE(IsRectEmpty(&wnd.painted));
  RECT pending{};
  EXPECT_FALSE(GetUpdateRect(hwnd, &pending, FALSE));  // EndPaint ran

  CClientDC dc(&wnd);
  // (30, 20) lies inside the fill, away from the line; (30, 5) lies on the blue line.
  EXPECT_EQ(dc.GetPixel(30, 20), wnd.colour);
  EXPECT_EQ(dc.GetPixel(30, 5), RGB(0, 0, 255));
  // The pen went back out: the DC's pen is not the destroyed one.
  EXPECT_NE(GetObjectType(dc.GetCurrentPen()->m_hObject), 0u);

  // SelectObject gives back the previous object as a temporary of its class.
  CFont font;
  // The size is given in tenths of a point: 90 is 9 points.
  ASSERT_TRUE(font.CreatePointFont(90, u"DejaVu Sans"));
  HGDIOBJ before = GetCurrentObject(dc.m_hDC, OBJ_FONT);
  CFont* previous = dc.SelectObject(&font);
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->m_hObject, before);
  EXPECT_EQ(dc.GetCurrentFont(), &font);
  const CSize extent = dc.GetTextExtent(CString(u"Wide text"));
  EXPECT_GT(extent.cx, 0);
  EXPECT_GT(extent.cy, 0);
  // The previous font is restored before font is destroyed. Freeing the temporaries then drops the
  // wrapper but must leave the previous font's handle alive.
  dc.SelectObject(previous);
  AfxDeleteTempMaps();
  EXPECT_NE(GetObjectType(before), 0u);
}
