// The applet's one window: the three protection settings as two check boxes
// and a radio group, kept in a ProtectionSettings record as the user clicks
// and handed to the event service on Apply or OK.
#pragma once

#include <memory>

#include <afxwin.h>

#include "driver_utility_reference.h"
#include "event_service_client.h"
#include "protection_settings.h"
#include <Trv.h>
#include "url_button.h"
#include "zep_interface_dialog.h"

class CZepStorageProtectionDlg : public CZepInterfaceDialog {
  DECLARE_DYNAMIC(CZepStorageProtectionDlg)

 public:
  explicit CZepStorageProtectionDlg(CWnd* parent = nullptr);
  ~CZepStorageProtectionDlg() override;

  BOOL InitializeSettings() override;

  // Read-only views for whoever drives the dialog from outside (tests).
  const ProtectionSettings* Settings() const { return settings.get(); }
  BOOL IsCompactLayout() const { return compactLayout != 0; }

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnEnableClicked();
  afx_msg void OnBalloonClicked();
  afx_msg void OnLowClicked();
  afx_msg void OnMidClicked();
  afx_msg void OnHighClicked();
  afx_msg void OnApply();
  afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg void OnPaint();

  DECLARE_MESSAGE_MAP()

 private:
  // Steps of OnInitDialog.
  void ApplyWindowSize();
  void CreateDrawingResources();
  void QueryCompactLayout();
  void ShowSettings();
  void SetCaptions();
  void PlaceHelpLink();
  void PlaceControls();
  void HideSensitivityGroup();

  void ApplyIfEnabled();
  void EnableDependentControls(BOOL enable);
  void ReleaseFonts();
  void ReleaseWindowDC();
  void DrawTexts(CDC* dc);
  void LaunchHelp();

  TarvelCheckBox balloonBox;
  TarvelCheckBox enableBox;
  TarvelRadioButton lowRadio;
  TarvelRadioButton midRadio;
  TarvelRadioButton highRadio;
  URLButton helpLink;
  DriverUtilityReference driverUtility;
  EventServiceClient serviceClient;
  std::unique_ptr<ProtectionSettings> settings;

  int textOffset = 0;
  CFont normalFont;
  CFont boldFont;
  CPen headerLinePen;
  CPen footerLinePen;
  CBrush bodyBrush;
  CBrush frameBrush;
  CBrush whiteBrush;
  // The dialog window's own DC, held from OnInitDialog until the dialog ends:
  // the enable box repaints the texts on it outside the paint cycle.
  std::unique_ptr<CDC> windowDC;
  RECT headerBand{};
  RECT sensitivityFrame{};
  RECT bodyBand{};
  RECT footerBand{};
  DWORD compactLayout = 0;
};
