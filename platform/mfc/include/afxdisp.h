// OLE support of the application: process-wide initialisation and the
// control-container switch.
#pragma once

#include "afxwin.h"

// Initialises OLE for the process (OleInitialize). FALSE when that fails; on
// success the framework's entry point uninitialises OLE when the application
// ends. A second call succeeds without initialising again.
BOOL AfxOleInit();

// Enables containment of controls in the application's dialogs. Dialogs here
// contain only the window system's own controls, so this records the request.
void AfxEnableControlContainer();
// Whether AfxEnableControlContainer was called.
BOOL AfxControlContainerEnabled();
// Whether AfxOleInit succeeded and OLE is still initialised.
BOOL AfxOleInitialized();
// Undoes a successful AfxOleInit (the entry point calls it at exit).
void AfxOleTerm();
