// Builds dialog templates in memory, in either binary layout, for tests.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "winuser.h"

namespace plat::user::testing {

// One control of a template. Its class is always written as an ordinal.
struct ItemSpec {
  DWORD style;
  short x, y, cx, cy;
  WORD id;
  WORD class_ordinal;  // 0x80 Button ...
  std::u16string title;
};

struct DialogSpec {
  DWORD style;
  DWORD ex_style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::u16string title;
  // point_size and face are written only when the dialog style has DS_SETFONT.
  WORD point_size = 8;
  std::u16string face = u"MS Shell Dlg";
  std::vector<ItemSpec> items;
};

// Grows a byte buffer. put appends the object bytes of v in host byte order, with no padding
// between values.
class Bytes {
 public:
  template <typename T>
  void put(T v) {
    const auto* p = reinterpret_cast<const std::byte*>(&v);
    data_.insert(data_.end(), p, p + sizeof v);
  }
  // Writes the UTF-16 code units followed by a zero terminator. An empty string therefore writes a
  // single zero WORD.
  void put_string(const std::u16string& s) {
    for (char16_t c : s) put<WORD>(c);
    put<WORD>(0);
  }
  // Pads with zero bytes up to a multiple of 4, counted from the start of the buffer, which is
  // where each item must begin.
  void align4() {
    while (data_.size() % 4) data_.push_back(std::byte{0});
  }
  std::vector<std::byte>& data() { return data_; }

 private:
  std::vector<std::byte> data_;
};

// extended selects the DLGTEMPLATEEX layout, which starts with version 1, the 0xFFFF signature and
// a help id of 0, and puts ex_style before style. The classic layout starts with style and then
// ex_style.
inline std::vector<std::byte> build_template(const DialogSpec& d, bool extended) {
  Bytes b;
  if (extended) {
    b.put<WORD>(1);
    b.put<WORD>(0xFFFF);
    b.put<DWORD>(0);
    b.put<DWORD>(d.ex_style);
    b.put<DWORD>(d.style);
  } else {
    b.put<DWORD>(d.style);
    b.put<DWORD>(d.ex_style);
  }
  // The item count is a WORD, so a list longer than 65535 items would be cut short in the count.
  b.put<WORD>(static_cast<WORD>(d.items.size()));
  b.put<short>(d.x);
  b.put<short>(d.y);
  b.put<short>(d.cx);
  b.put<short>(d.cy);
  b.put<WORD>(0);  // no menu
  b.put<WORD>(0);  // the dialog class
  b.put_string(d.title);
  if (d.style & DS_SETFONT) {
    b.put<WORD>(d.point_size);
    // The extended font block adds a weight of 400 and an italic byte and a charset byte between
    // the point size and the face name.
    if (extended) {
      b.put<WORD>(400);
      b.put<BYTE>(0);
      b.put<BYTE>(1);
    }
    b.put_string(d.face);
  }
  for (const auto& it : d.items) {
    b.align4();
    if (extended) {
      // Extended items start with a help id of 0, then an ex style of 0, then the style. Classic
      // items put the style first and the ex style second.
      b.put<DWORD>(0);
      b.put<DWORD>(0);
      b.put<DWORD>(it.style);
    } else {
      b.put<DWORD>(it.style);
      b.put<DWORD>(0);
    }
    b.put<short>(it.x);
    b.put<short>(it.y);
    b.put<short>(it.cx);
    b.put<short>(it.cy);
    // The control id is a DWORD in the extended layout and a WORD in the classic one.
    if (extended) b.put<DWORD>(it.id);
    else b.put<WORD>(it.id);
    // 0xFFFF marks the class as an ordinal, which follows it.
    b.put<WORD>(0xFFFF);
    b.put<WORD>(it.class_ordinal);
    b.put_string(it.title);
    // A creation-data size of zero. The last item gets no padding after it.
    b.put<WORD>(0);
  }
  // The buffer is returned by value, so each call yields an independent template.
  return b.data();
}

}  // namespace plat::user::testing
