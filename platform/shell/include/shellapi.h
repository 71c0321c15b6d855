// Opening documents with the desktop's handler. ShellExecuteW hands the
// document to xdg-open (found on PATH), started in the given working directory,
// and returns as soon as xdg-open is running: it never waits for the viewer,
// and leaves no child process behind to be reaped.
//
// Result: a value greater than 32 on success; on failure one of
//   SE_ERR_FNF (2)           no file name, or the document does not exist
//   SE_ERR_PNF (3)           the working directory, or the document's
//                            directory, does not exist
//   SE_ERR_ACCESSDENIED (5)  xdg-open or the directory may not be used
//   SE_ERR_OOM (8)           no process could be started
//   SE_ERR_NOASSOC (31)      a verb other than "open", or no xdg-open on PATH
// A document that names a scheme ("https:", "mailto:", "file:") is passed on
// unchecked. Only documents are opened: lpParameters is not used, and the
// window handle and show command mean nothing to xdg-open.
#pragma once

#include "windef.h"

constexpr INT SE_ERR_FNF = 2;
constexpr INT SE_ERR_PNF = 3;
constexpr INT SE_ERR_ACCESSDENIED = 5;
constexpr INT SE_ERR_OOM = 8;
constexpr INT SE_ERR_NOASSOC = 31;

HINSTANCE WINAPI ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                               LPCWSTR lpDirectory, INT nShowCmd);
