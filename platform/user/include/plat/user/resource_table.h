// The resources embedded in an executable. The resource compiler (tools/rc,
// CMake: quarl_add_resources) turns the program's .rc script into a C++ source
// that defines one table, `quarl_embedded_resources`, with C linkage; the
// resource functions (FindResourceW, LoadStringW, LoadImageW, DialogBoxParamW,
// ...) find it through a weak reference, so a program without resources links
// and simply has none. Resources belong to the main program: its module handle
// (GetModuleHandleW(nullptr)) or a null handle selects them.
#pragma once

#include "windef.h"

#include <cstddef>

namespace plat::user {

struct ResourceEntry {
  WORD type_ordinal;        // used when type_name is null
  const char16_t* type_name;
  WORD name_ordinal;        // used when name is null
  const char16_t* name;     // upper case, NUL-terminated
  LANGID language;
  const unsigned char* data;  // 4-byte aligned
  DWORD size;
};

struct ResourceTable {
  const ResourceEntry* entries;
  std::size_t count;
};

}  // namespace plat::user
