// The program's entry when it is built on the framework (the platform_mfc_main
// library): everything happens in the application object.
#include "afxwin.h"

int main() { return AfxWinMain(); }
