// The code page ANSI tooltip texts are converted with. A process-wide routine
// pointer starts at a selector that, on its first call, picks the routine for
// this system version, installs it atomically and calls it.
#pragma once

#include <string_view>

#include <sysinfoapi.h>
#include <windef.h>

namespace tooltip_code_page {

using Routine = UINT (*)();

// CP_THREAD_ACP, for NT 5 and later.
UINT ThreadCodePage();
// The thread locale's default ANSI code page, read anew on each call; the
// system's ANSI code page when the locale gives none.
UINT LocaleCodePage();

// The routine for a system version: NT (platform 2) from major version 5 on
// uses the thread code page, every other system the locale routine.
Routine ChooseRoutine(const OSVERSIONINFOW& version);

// The number in the locale's code-page text, as the locale routine reads it:
// value * 10 + (character - '0') over every character (digits are not
// checked); 0 for an empty text.
UINT ParseCodePageText(std::string_view text);

// The code page, through the process-wide routine.
UINT Current();

}  // namespace tooltip_code_page
