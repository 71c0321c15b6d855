// Identifiers of the applet's resources: the dialog, its controls, the icon.
// String identifiers are listed beside their texts in strings/en.rc.
#pragma once

#define IDD_ZEPSTORAGEPROTECTION_DIALOG 101
#define IDR_MAINFRAME 103

#define IDC_ENABLE_CHECK 1002
#define IDC_BALLOON_CHECK 1003
#define IDC_LOW_RADIO 1011
#define IDC_MID_RADIO 1012
#define IDC_HIGH_RADIO 1013
