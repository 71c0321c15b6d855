// The C runtime's path splitting, for wide strings.
#pragma once

#include "windef.h"

// Buffer sizes, in characters with the terminator, that callers give.
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

// Splits a path into drive, directory (up to and with the last '/'), file name
// and extension (from the last '.' of the file name, with the dot); any output
// may be null. Paths are Linux paths here: the drive is always empty and only
// '/' separates directories. Each output holds at most its _MAX_* size; when a
// part does not fit, every output is left empty, as the runtime's checked
// variant does, instead of writing past the caller's buffer.
void _wsplitpath(const WCHAR* path, WCHAR* drive, WCHAR* dir, WCHAR* fname, WCHAR* ext);
