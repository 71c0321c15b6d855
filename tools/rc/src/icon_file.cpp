/*
 * Splits an icon file into its images and builds the matching group-icon directory. Each directory
 * entry copies the image's header fields but replaces the 32-bit file offset with a 16-bit
 * ordinal, first_id + i, so callers must number the image resources the same way. A read past the
 * end of the file becomes "icon file is truncated".
 */
#include "rc/icon_file.h"

#include "rc/binary.h"

namespace rc {

SplitIcon split_icon_file(std::span<const std::uint8_t> file, std::uint16_t first_id) {
  SplitIcon out;
  ByteWriter group;
  try {
    ByteReader r(file);
    const std::uint16_t reserved = r.u16();
    const std::uint16_t type = r.u16();
    const std::uint16_t count = r.u16();
    // reserved must be 0 and type must be 1; a file with no images is rejected.
    if (reserved != 0 || type != 1 || count == 0) throw std::invalid_argument("not an icon file");
    group.u16(0);
    group.u16(1);
    group.u16(count);
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint8_t width = r.u8();
      const std::uint8_t height = r.u8();
      const std::uint8_t colours = r.u8();
      const std::uint8_t reserved_byte = r.u8();
      const std::uint16_t planes = r.u16();
      const std::uint16_t bit_count = r.u16();
      const std::uint32_t size = r.u32();
      const std::uint32_t offset = r.u32();
      // Comparing size with file.size() - offset, after checking offset, avoids the wrap that
      // offset + size could hit.
      if (size == 0 || offset > file.size() || size > file.size() - offset) {
        throw std::invalid_argument("icon image lies outside the file");
      }
      out.images.emplace_back(file.begin() + offset, file.begin() + offset + size);
      group.u8(width);
      group.u8(height);
      group.u8(colours);
      group.u8(reserved_byte);
      group.u16(planes);
      group.u16(bit_count);
      group.u32(size);
      // The ordinal wraps modulo 65536.
      group.u16(static_cast<std::uint16_t>(first_id + i));
    }
  } catch (const std::out_of_range&) {
    throw std::invalid_argument("icon file is truncated");
  }
  out.group = group.take();
  return out;
}

}  // namespace rc
