// Dialogs: CDialog and data exchange are declared with the windows.
#pragma once

#include "afxwin.h"
