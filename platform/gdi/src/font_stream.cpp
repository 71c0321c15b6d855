// A FreeType stream over a file descriptor.
#include "font_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat::gdi {

namespace {

int fd_of(FT_Stream s) { return static_cast<int>(s->descriptor.value); }

// FreeType calls this with count 0 to seek only; it then wants 0 for success.
unsigned long read_at(FT_Stream s, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= s->size ? 0 : 1;
  unsigned long done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_of(s), buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  return done;
}

void close_stream(FT_Stream s) {
  if (fd_of(s) >= 0) ::close(fd_of(s));
  s->descriptor.value = -1;
}

}  // namespace

FaceStream::~FaceStream() {
  if (rec.read != nullptr) close_stream(&rec);
}

FT_Error open_face_by_reads(FT_Library library, const std::string& path, int index, FaceStream& stream,
                            FT_Face* face) {
  *face = nullptr;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FT_Err_Cannot_Open_Resource;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    ::close(fd);
    return FT_Err_Cannot_Open_Resource;
  }
  stream.rec = FT_StreamRec{};
  stream.rec.size = static_cast<unsigned long>(st.st_size);
  stream.rec.descriptor.value = fd;
  stream.rec.read = read_at;
  stream.rec.close = close_stream;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream.rec;
  const FT_Error error = FT_Open_Face(library, &args, index, face);
  // On failure FreeType may or may not have closed the stream; the record
  // knows, so the descriptor is closed exactly once.
  if (error != 0) {
    close_stream(&stream.rec);
    *face = nullptr;
  }
  return error;
}

}  // namespace plat::gdi
