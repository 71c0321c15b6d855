// The one application object of the process.
#include "zep_storage_protection_app.h"

CZepStorageProtectionApp theApp;
