// The application object: process set-up, the machine-wide single-instance
// guard, and the protection dialog run modally. There is no message loop of
// the application's own: InitInstance always returns FALSE.
#pragma once

#include <afxwin.h>

class CZepStorageProtectionApp : public CWinApp {
 public:
  CZepStorageProtectionApp();

  BOOL InitInstance() override;
  int ExitInstance() override;

  DECLARE_MESSAGE_MAP()

 private:
  void RunFirstInstance();
  void DeferToRunningInstance();

  HANDLE singleInstanceMutex = nullptr;
};
