// Face files read with pread instead of mapped. FreeType maps a face file
// whole when it opens it by path, and the kernel then faults in the pages
// around every table and glyph it touches: for a dialog's two faces that is
// several hundred kilobytes of resident memory for a few kilobytes of data.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <string>

namespace plat::gdi {

// The stream a face reads through; it must outlive the face.
struct FaceStream {
  FT_StreamRec rec{};
  ~FaceStream();
};

// Opens face `index` of the file at `path` through `stream`, which is filled
// in here. Returns FreeType's error; the face is in *face on success.
FT_Error open_face_by_reads(FT_Library library, const std::string& path, int index, FaceStream& stream,
                            FT_Face* face);

}  // namespace plat::gdi
