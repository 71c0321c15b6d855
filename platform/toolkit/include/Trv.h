// The UI toolkit: framework dialogs and buttons with a look of their own, the
// visual-style switch and the toolkit's message box.
//
// Buttons: TarvelButton2, TarvelCheckBox and TarvelRadioButton keep every
// behaviour of the window system's button control (style bits, keyboard,
// BM_GETCHECK / BM_SETCHECK, auto check and auto radio, BN_CLICKED to the
// parent, WM_SETFONT, EnableWindow) and paint themselves in the toolkit's
// look, following the mouse (hot) as well. TarvelButton2 is created with
// Create; the check box and the radio button are bound to template controls
// with DDX_Control.
//
// AbstractButton is a button whose whole look comes from a painter that its
// owner supplies. It paints one of four states through the painter's
// DrawState operations:
//   DrawState0 normal, DrawState1 hot (mouse over), DrawState2 pressed,
//   DrawState3 disabled,
// then, while it has the keyboard focus, DrawFocus on getFocusRect's
// rectangle. It clicks (BN_CLICKED to its parent) when the left button goes
// down and up on it, or Space goes down and up while it has the focus. The
// painter is not owned and is never used from the button's destructor.
#pragma once

#include "afxwin.h"
#include "plat/toolkit/button_state.h"
#include "plat/toolkit/painted_ground.h"

// ---------------------------------------------------------------------------
// Dialogs

class AbstractDialog : public CDialog {
  DECLARE_DYNAMIC(AbstractDialog)
 public:
  explicit AbstractDialog(UINT template_id, CWnd* parent = nullptr);
  ~AbstractDialog() override;

  // The framework's dialog initialisation.
  BOOL OnInitDialog() override;

  // Besides the framework's routing: after each paint of the dialog, tells
  // the toolkit check boxes and radio buttons under the painted area that
  // their ground is fresh; and answers their WM_CTLCOLORSTATIC only with a
  // brush of the dialog's own (null when it maps none), so that they take
  // the colour of the dialog's painting rather than the default ground.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;

 protected:
  DECLARE_MESSAGE_MAP()
};

class TarvelDialog2 : public AbstractDialog {
  DECLARE_DYNAMIC(TarvelDialog2)
 public:
  explicit TarvelDialog2(UINT template_id, CWnd* parent = nullptr);
  ~TarvelDialog2() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  DECLARE_MESSAGE_MAP()
};

// ---------------------------------------------------------------------------
// Buttons of the toolkit's look
//
// The check box and the radio button fill their rectangle with the brush
// their parent answers to WM_CTLCOLORSTATIC. On a toolkit dialog that answers
// none they take their ground from the dialog's own painting instead: the
// colour the dialog has just painted at the control's top-left corner, over
// the whole rectangle, so that the control covers whatever else the dialog
// drew there, as a window above it. A repaint of the control alone repaints
// the dialog under it first.

class TarvelButton2 : public CButton {
  DECLARE_DYNAMIC(TarvelButton2)
 public:
  TarvelButton2();
  ~TarvelButton2() override;

  using CButton::Create;

  // True while the mouse is over the button.
  bool IsHot() const { return hot_; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

 private:
  bool hot_ = false;
};

class TarvelCheckBox : public CButton, public plat::toolkit::PaintedGround {
  DECLARE_DYNAMIC(TarvelCheckBox)
 public:
  TarvelCheckBox();
  ~TarvelCheckBox() override;
  bool IsHot() const { return hot_; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

 private:
  bool hot_ = false;
};

class TarvelRadioButton : public CButton, public plat::toolkit::PaintedGround {
  DECLARE_DYNAMIC(TarvelRadioButton)
 public:
  TarvelRadioButton();
  ~TarvelRadioButton() override;
  bool IsHot() const { return hot_; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  DECLARE_MESSAGE_MAP()

 private:
  bool hot_ = false;
};

// ---------------------------------------------------------------------------
// Painted buttons

class AbstractButtonPainter {
 public:
  AbstractButtonPainter();
  virtual ~AbstractButtonPainter();
  AbstractButtonPainter(const AbstractButtonPainter&) = delete;
  AbstractButtonPainter& operator=(const AbstractButtonPainter&) = delete;

  // The four states (see above); each paints the whole rectangle.
  virtual void DrawState0(CDC* dc, const RECT& rect, const CString& caption) = 0;
  virtual void DrawState1(CDC* dc, const RECT& rect, const CString& caption) = 0;
  virtual void DrawState2(CDC* dc, const RECT& rect, const CString& caption) = 0;
  virtual void DrawState3(CDC* dc, const RECT& rect, const CString& caption) = 0;
  virtual void DrawFocus(CDC* dc, const RECT& rect) = 0;
  virtual void DrawButtonText(CDC* dc, const RECT& rect, COLORREF colour, const CString& caption) = 0;
};

class AbstractButton : public CButton {
  DECLARE_DYNAMIC(AbstractButton)
 public:
  AbstractButton();
  ~AbstractButton() override;

  void SetPainter(AbstractButtonPainter* painter) { painter_ = painter; }
  AbstractButtonPainter* GetPainter() const { return painter_; }

  // The state the button paints now.
  plat::toolkit::ButtonState GetPaintedState() const;

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Paints through the painter: the state from itemState (ODS_DISABLED,
  // ODS_SELECTED, hot 0x0040, else normal), then the focus (ODS_FOCUS).
  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  // The rectangle DrawFocus gets for a button drawn in `rect`: the rectangle
  // itself, so that the frame lies on its outermost pixels.
  virtual void getFocusRect(const RECT& rect, RECT& focus);

 protected:
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnPaint();
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnSetFocus(CWnd* old_focus);
  afx_msg void OnKillFocus(CWnd* new_focus);
  DECLARE_MESSAGE_MAP()

 private:
  void Feed(plat::toolkit::ButtonInput input);

  AbstractButtonPainter* painter_ = nullptr;
  plat::toolkit::ButtonModel model_;
};

// ---------------------------------------------------------------------------
// Visual style and message box

class TarvelAPI {
 public:
  // Switches the toolkit's visual style (Luna: rounded gradient faces; off:
  // flat faces) for everything painted from now on; returns the previous
  // setting. Luna is on when a process starts.
  static bool EnableLuna(bool enable);
  static bool IsLunaEnabled();
};

// A modal message box in the toolkit's look: the icon of `type`
// (MB_ICONEXCLAMATION, MB_ICONHAND, MB_ICONQUESTION, MB_ICONASTERISK or
// none), the text, `caption` as the title and one OK button. Returns IDOK
// once dismissed, by OK, Enter, Esc or closing the window; -1 when the box
// cannot be shown.
int TarvelMessageBox(const CString& text, const CString& caption, UINT type, CWnd* parent);
