/*
 * Implements _wsplitpath for '/'-separated paths. The directory runs up to and including the last
 * slash, the name runs up to the last dot, and the extension runs from that dot on. The drive is
 * always stored empty.
 */
#include <string_view>

#include "crt_stdlib.h"

namespace {

struct PathParts {
  std::u16string_view dir;
  std::u16string_view fname;
  std::u16string_view ext;
};

// For example, "/usr/lib/a.tar.gz" gives dir "/usr/lib/", fname "a.tar" and ext ".gz"; a name with
// no dot is all fname.
PathParts split(std::u16string_view path) {
  PathParts parts;
  auto slash = path.rfind(u'/');
  std::u16string_view name = path;
  if (slash != std::u16string_view::npos) {
    parts.dir = path.substr(0, slash + 1);
    name = path.substr(slash + 1);
  }
  auto dot = name.rfind(u'.');
  if (dot == std::u16string_view::npos) {
    parts.fname = name;
  } else {
    parts.fname = name.substr(0, dot);
    parts.ext = name.substr(dot);
  }
  return parts;
}

// Strictly less than capacity, leaving room for the terminator.
bool fits(std::u16string_view part, std::size_t capacity) { return part.size() < capacity; }

void store(WCHAR* out, std::u16string_view part) {
  if (out == nullptr) return;
  part.copy(out, part.size());
  out[part.size()] = u'\0';
}

}  // namespace

void _wsplitpath(const WCHAR* path, WCHAR* drive, WCHAR* dir, WCHAR* fname, WCHAR* ext) {
  PathParts parts;
  if (path != nullptr) parts = split(path);
  // If any one part is too long, every output is left empty rather than partly filled; a null path
  // also gives all-empty parts.
  if (!fits(parts.dir, _MAX_DIR) || !fits(parts.fname, _MAX_FNAME) || !fits(parts.ext, _MAX_EXT)) parts = {};
  store(drive, {});
  store(dir, parts.dir);
  store(fname, parts.fname);
  store(ext, parts.ext);
}
