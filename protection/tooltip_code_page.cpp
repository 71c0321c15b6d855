/*
 * Supplies the code page for ANSI tooltip text through a routine pointer that starts at a
 * selector. The first call through Current reads the OS version, installs the chosen routine
 * atomically and returns that routine's answer, so later calls go straight to the chosen routine.
 */
#include "tooltip_code_page.h"

#include <interlockedapi.h>
#include <stringapiset.h>
#include <winnls.h>

namespace tooltip_code_page {
namespace {

UINT SelectRoutine();

// Starts at the selector; replaced once by the routine it chooses.
Routine volatile currentRoutine = &SelectRoutine;

UINT SelectRoutine() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof(version);
  GetVersionExW(&version);
  const Routine chosen = ChooseRoutine(version);
  // Concurrent first calls may each run the selector, but every one of them stores the same
  // routine.
  InterlockedExchangePointer(reinterpret_cast<PVOID volatile*>(&currentRoutine), reinterpret_cast<PVOID>(chosen));
  return chosen();
}

}  // namespace

UINT ThreadCodePage() { return CP_THREAD_ACP; }

UINT LocaleCodePage() {
  char buffer[8] = {};
  // Asking for 7 characters keeps the zeroed eighth byte as the terminator. A failed call, an
  // empty text or a parsed 0 falls through to GetACP.
  if (GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, buffer, 7) != 0 && buffer[0] != '\0') {
    if (const UINT value = ParseCodePageText(buffer)) return value;
  }
  return GetACP();
}

Routine ChooseRoutine(const OSVERSIONINFOW& version) {
  if (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= 5) return &ThreadCodePage;
  return &LocaleCodePage;
}

UINT ParseCodePageText(std::string_view text) {
  UINT value = 0;
  for (const char c : text) value = value * 10 + static_cast<UINT>(static_cast<unsigned char>(c) - '0');
  return value;
}

UINT Current() { return currentRoutine(); }

}  // namespace tooltip_code_page
