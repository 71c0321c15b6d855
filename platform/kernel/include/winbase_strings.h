// Bounded string copies of the platform's string library.
#pragma once

#include "windef.h"

// Copy at most iMaxLength - 1 characters of lpString2 and a terminating NUL
// into lpString1 and return lpString1. With iMaxLength of 0 or less nothing is
// written; a null pointer gives null.
LPSTR WINAPI lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPWSTR WINAPI lstrcpynW(LPWSTR lpString1, LPCWSTR lpString2, int iMaxLength);
