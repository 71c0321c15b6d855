// Loading a CString from the string table (kept out of the core part, which
// does not depend on the window manager).
#include <cstring>

#include "afxwin.h"

BOOL CStringW::LoadString(UINT id) { return LoadString(AfxGetResourceHandle(), id); }

BOOL CStringW::LoadString(HINSTANCE instance, UINT id) {
  // With a zero count LoadStringW gives the resource text itself, whatever
  // its length, instead of copying into a buffer of a guessed size.
  const WCHAR* direct = nullptr;
  const int length = LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&direct), 0);
  if (length <= 0 || direct == nullptr) {
    Empty();
    return FALSE;
  }
  *this = CStringW(std::u16string_view(direct, static_cast<std::size_t>(length)));
  return TRUE;
}
