// Parsing of dialog templates. Every read is checked against the end of the
// bytes; the variable parts are little-endian WORD sequences.
#include "plat/user/dialog_template.h"

#include <cstring>

#include "winuser.h"

namespace plat::user {
namespace {

// A cursor over the bytes. After the first failed read ok_ stays false, and each later read
// returns a default value without moving, so callers can check ok() once after a run of reads.
class Reader {
 public:
  explicit Reader(std::span<const std::byte> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }
  std::size_t pos() const { return pos_; }

  template <typename T>
  T read() {
    T value{};
    // The subtraction cannot underflow because pos_ never passes the size; align4 clamps it.
    if (!ok_ || bytes_.size() - pos_ < sizeof(T)) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return value;
  }

  std::u16string read_string() {
    std::u16string s;
    for (;;) {
      const auto c = read<WORD>();
      // A string cut off by the end of the bytes comes back partial, with ok() false.
      if (!ok_ || c == 0) return s;
      s.push_back(static_cast<char16_t>(c));
    }
  }

  NameOrOrdinal read_name_or_ordinal() {
    NameOrOrdinal n;
    const auto first = read<WORD>();
    // A leading 0 word means neither a name nor an ordinal.
    if (!ok_ || first == 0) return n;
    // 0xFFFF means the next word is an ordinal.
    if (first == 0xFFFF) {
      n.ordinal = read<WORD>();
      if (n.ordinal == 0) ok_ = false;  // an ordinal of 0 is not a name
      return n;
    }
    // Otherwise the first word is already the first character of a name.
    n.name.push_back(static_cast<char16_t>(first));
    n.name += read_string();
    return n;
  }

  std::vector<std::byte> read_bytes(std::size_t n) {
    if (!ok_ || bytes_.size() - pos_ < n) {
      ok_ = false;
      return {};
    }
    std::vector<std::byte> out(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                               bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return out;
  }

  void align4() {
    // Rounds up to a multiple of 4 counted from the start of the bytes, for example 13 to 16.
    const std::size_t aligned = (pos_ + 3) & ~std::size_t{3};
    // Padding may be missing after the last item; it is never read from.
    pos_ = aligned <= bytes_.size() ? aligned : bytes_.size();
  }

 private:
  std::span<const std::byte> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

bool read_header_names(Reader& r, DialogTemplate& t) {
  t.menu = r.read_name_or_ordinal();
  t.class_name = r.read_name_or_ordinal();
  t.title = r.read_string();
  // The font block exists only with DS_SETFONT. Weight, italic and charset appear only in the
  // extended layout.
  if (t.style & DS_SETFONT) {
    DialogFont f;
    f.point_size = r.read<WORD>();
    if (t.extended) {
      f.weight = r.read<WORD>();
      f.italic = r.read<BYTE>();
      f.charset = r.read<BYTE>();
    }
    f.face = r.read_string();
    t.font = f;
  }
  return r.ok();
}

}  // namespace

std::optional<DialogTemplate> parse_dialog_template(std::span<const std::byte> bytes) {
  Reader r(bytes);
  DialogTemplate t;
  const auto ver = r.read<WORD>();
  const auto sig = r.read<WORD>();
  if (!r.ok()) return std::nullopt;
  std::size_t count = 0;
  // The extended layout opens with version 1 and signature 0xFFFF. Anything else is reread from
  // offset 0 as a classic style DWORD.
  if (ver == 1 && sig == 0xFFFF) {
    t.extended = true;
    t.help_id = r.read<DWORD>();
    t.ex_style = r.read<DWORD>();
    t.style = r.read<DWORD>();
    count = r.read<WORD>();
  } else {
    // Assigning a fresh Reader rewinds to offset 0 and clears any failure.
    Reader classic(bytes);
    r = classic;
    t.style = r.read<DWORD>();
    t.ex_style = r.read<DWORD>();
    count = r.read<WORD>();
  }
  t.x = r.read<short>();
  t.y = r.read<short>();
  t.cx = r.read<short>();
  t.cy = r.read<short>();
  if (!r.ok() || !read_header_names(r, t)) return std::nullopt;

  t.items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    r.align4();
    DialogItem item;
    if (t.extended) {
      item.help_id = r.read<DWORD>();
      item.ex_style = r.read<DWORD>();
      item.style = r.read<DWORD>();
    } else {
      item.style = r.read<DWORD>();
      item.ex_style = r.read<DWORD>();
    }
    item.x = r.read<short>();
    item.y = r.read<short>();
    item.cx = r.read<short>();
    item.cy = r.read<short>();
    // The id is a DWORD in the extended layout and a WORD in the classic one.
    item.id = t.extended ? r.read<DWORD>() : r.read<WORD>();
    item.class_name = r.read_name_or_ordinal();
    item.title = r.read_name_or_ordinal();
    const WORD extra = r.read<WORD>();
    if (!r.ok()) return std::nullopt;
    if (t.extended) {
      item.creation_data = r.read_bytes(extra);
    } else if (extra != 0) {
      // The classic layout counts the size word itself.
      if (extra < sizeof(WORD)) return std::nullopt;
      // For example, an extra of 6 reads 4 bytes of data, and an extra of 1 is rejected above.
      item.creation_data = r.read_bytes(extra - sizeof(WORD));
    }
    // An item without a class is rejected; an empty title is allowed.
    if (!r.ok() || item.class_name.empty()) return std::nullopt;
    t.items.push_back(std::move(item));
  }
  return t;
}

// Only ordinals 0x80 to 0x85 map to names; any other ordinal gives an empty string.
std::u16string predefined_class_name(WORD ordinal) {
  switch (ordinal) {
    case 0x80: return u"Button";
    case 0x81: return u"Edit";
    case 0x82: return u"Static";
    case 0x83: return u"ListBox";
    case 0x84: return u"ScrollBar";
    case 0x85: return u"ComboBox";
    default: return {};
  }
}

}  // namespace plat::user
