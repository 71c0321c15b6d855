// A program on the framework's entry point. What its application object does
// is chosen by MFC_PROBE_MODE; the tests check the process's exit code.
#include <cstdlib>
#include <string>

#include "afxdisp.h"
#include "afxwin.h"

namespace {

std::string mode() {
  const char* m = std::getenv("MFC_PROBE_MODE");
  return m ? m : "";
}

class ProbeApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    AfxEnableControlContainer();
    if (mode() == "throw") AfxThrowMemoryException();
    if (mode() == "ole") return AfxOleInit() && AfxOleInitialized() && AfxControlContainerEnabled();
    return mode() == "run";
  }
  int ExitInstance() override {
    const int base = CWinApp::ExitInstance();
    if (mode() == "ole") return AfxOleInitialized() ? 50 : 51;
    return base + (mode() == "run" ? 7 : 42);
  }
};

ProbeApp the_app;

}  // namespace
