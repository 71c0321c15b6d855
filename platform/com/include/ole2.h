// OLE initialisation: a single-threaded apartment plus OLE's own services.
#pragma once

#include "objbase.h"
#include "oleauto.h"

HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
