// Common controls as the framework sees them: the tooltip control's records.
#pragma once

#include "afxwin.h"
#include "commctrl.h"
