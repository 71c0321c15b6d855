#include "afxdisp.h"
#include "ole2.h"

namespace {

bool g_ole = false;
bool g_control_container = false;

}  // namespace

// Keeps process-wide OLE and control-container flags. Initialization happens once, and termination
// undoes only a successful initialization, since a negative HRESULT counts as failure.
BOOL AfxOleInit() {
  if (g_ole) return TRUE;
  if (OleInitialize(nullptr) < 0) return FALSE;
  g_ole = true;
  return TRUE;
}

BOOL AfxOleInitialized() { return g_ole; }

void AfxOleTerm() {
  if (!g_ole) return;
  OleUninitialize();
  g_ole = false;
}

void AfxEnableControlContainer() { g_control_container = true; }

BOOL AfxControlContainerEnabled() { return g_control_container; }
