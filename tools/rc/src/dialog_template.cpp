/*
 * Converts between DialogTemplate and the binary dialog template layout, in both the classic and
 * the extended form. encode_dialog writes the header, then the font block only when the style has
 * kDsSetFont, then each item starting on a 4-byte boundary. decode_dialog reads the same fields
 * back in the same order, so any change to one must be matched in the other.
 */
#include "rc/dialog_template.h"

#include "rc/binary.h"

namespace rc {

std::vector<std::uint8_t> encode_dialog(const DialogTemplate& d) {
  ByteWriter w;
  // The extended header begins with version 1 and 0xFFFF, which is how decode_dialog tells the
  // forms apart. The classic form writes style before ex_style; the extended form puts help_id and
  // ex_style before style.
  if (d.extended) {
    w.u16(1);       // dlgVer
    w.u16(0xFFFF);  // signature
    w.u32(d.help_id);
    w.u32(d.ex_style);
    w.u32(d.style);
  } else {
    w.u32(d.style);
    w.u32(d.ex_style);
  }
  w.u16(static_cast<std::uint16_t>(d.items.size()));
  w.i16(d.x);
  w.i16(d.y);
  w.i16(d.cx);
  w.i16(d.cy);
  w.name_or_ordinal(d.menu);
  w.name_or_ordinal(d.window_class);
  w.wide(d.title);
  if (d.style & kDsSetFont) {
    w.u16(d.point_size);
    if (d.extended) {
      w.u16(d.weight);
      w.u8(d.italic);
      w.u8(d.charset);
    }
    w.wide(d.face);
  }
  for (const DialogItem& item : d.items) {
    // Every item, including the first, starts on a 4-byte boundary.
    w.align4();
    if (d.extended) {
      w.u32(item.help_id);
      w.u32(item.ex_style);
      w.u32(item.style);
    } else {
      w.u32(item.style);
      w.u32(item.ex_style);
    }
    w.i16(item.x);
    w.i16(item.y);
    w.i16(item.cx);
    w.i16(item.cy);
    if (d.extended) {
      w.u32(item.id);
    } else {
      // Classic ids are written as 16 bits; the parser limits DIALOG ids to 0xFFFF.
      w.u16(static_cast<std::uint16_t>(item.id));
    }
    w.name_or_ordinal(item.window_class);
    w.name_or_ordinal(item.text);
    w.u16(static_cast<std::uint16_t>(item.creation_data.size()));
    for (std::uint8_t b : item.creation_data) w.u8(b);
  }
  return w.take();
}

DialogTemplate decode_dialog(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  DialogTemplate d;
  const std::uint16_t first = r.u16();
  const std::uint16_t second = r.u16();
  // The form is decided only by the first two 16-bit words.
  d.extended = first == 1 && second == 0xFFFF;
  if (d.extended) {
    d.help_id = r.u32();
    d.ex_style = r.u32();
    d.style = r.u32();
  } else {
    // A classic template starts with its style, low word first: words 0x0000 and 0x80C8 give
    // 0x80C80000.
    d.style = first | (static_cast<std::uint32_t>(second) << 16);
    d.ex_style = r.u32();
  }
  const std::uint16_t count = r.u16();
  d.x = r.i16();
  d.y = r.i16();
  d.cx = r.i16();
  d.cy = r.i16();
  d.menu = r.name_or_ordinal();
  d.window_class = r.name_or_ordinal();
  d.title = r.wide();
  if (d.style & kDsSetFont) {
    d.point_size = r.u16();
    if (d.extended) {
      d.weight = r.u16();
      d.italic = r.u8();
      d.charset = r.u8();
    }
    d.face = r.wide();
  }
  // The item count comes from the header, not from the data that remains.
  for (std::uint16_t i = 0; i < count; ++i) {
    r.align4();
    DialogItem item;
    if (d.extended) {
      item.help_id = r.u32();
      item.ex_style = r.u32();
      item.style = r.u32();
    } else {
      item.style = r.u32();
      item.ex_style = r.u32();
    }
    item.x = r.i16();
    item.y = r.i16();
    item.cx = r.i16();
    item.cy = r.i16();
    item.id = d.extended ? r.u32() : r.u16();
    item.window_class = r.name_or_ordinal();
    item.text = r.name_or_ordinal();
    const std::uint16_t extra = r.u16();
    for (std::uint16_t k = 0; k < extra; ++k) item.creation_data.push_back(r.u8());
    d.items.push_back(std::move(item));
  }
  return d;
}

}  // namespace rc
