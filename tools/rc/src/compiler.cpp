/*
 * Turns the preprocessed tokens of a resource script into a list of binary resources. compile()
 * runs the Preprocessor, gives its tokens to Parser, and then asks the Preprocessor which files it
 * read, to use as dependencies. Parser handles one statement at a time. LANGUAGE sets the language
 * for the statements after it. STRINGTABLE entries are gathered into 16-string blocks keyed by
 * language and block, and these are encoded only after the whole script is read. DIALOG, DIALOGEX
 * and ICON statements become resources straight away. Every resource goes through add(), which
 * rejects a second resource with the same type, name and language.
 */
#include "rc/compiler.h"

#include "rc/dialog_template.h"
#include "rc/icon_file.h"
#include "rc/string_block.h"
#include "rc/symbols.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <set>

namespace rc {
namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::u16string widen_ascii(std::string_view s) { return std::u16string(s.begin(), s.end()); }

// Short control forms: class, type bits, extras used when no style is written,
// and whether the form starts with a text.
struct ShortForm {
  std::string_view keyword;
  std::uint16_t window_class;
  std::uint32_t type;
  // default_extra is ORed in only when the statement writes no style. A written style replaces it;
  // see tail in control().
  std::uint32_t default_extra;
  bool has_text;
};

constexpr std::uint32_t kWsTabStop = 0x00010000;
constexpr std::uint32_t kWsGroup = 0x00020000;
constexpr std::uint32_t kWsBorder = 0x00800000;
// Two bits, child and visible. Every control's style starts from this base.
constexpr std::uint32_t kWsChildVisible = 0x50000000;
constexpr std::uint32_t kWsCaption = 0x00C00000;
constexpr std::uint32_t kDefaultDialogStyle = 0x80880000;  // WS_POPUP | WS_BORDER | WS_SYSMENU

// control() looks up an entry by its upper-cased keyword and ORs type into the base style. For
// example, DEFPUSHBUTTON with no style gets 0x50000000 | 0x1 | 0x00010000 = 0x50010001.
constexpr auto kShortForms = std::to_array<ShortForm>({
    {"LTEXT", kClassStatic, 0x0, kWsGroup, true},
    {"RTEXT", kClassStatic, 0x2, kWsGroup, true},
    {"CTEXT", kClassStatic, 0x1, kWsGroup, true},
    {"PUSHBUTTON", kClassButton, 0x0, kWsTabStop, true},
    {"DEFPUSHBUTTON", kClassButton, 0x1, kWsTabStop, true},
    {"CHECKBOX", kClassButton, 0x2, kWsTabStop, true},
    {"AUTOCHECKBOX", kClassButton, 0x3, kWsTabStop, true},
    {"RADIOBUTTON", kClassButton, 0x4, kWsTabStop, true},
    {"AUTORADIOBUTTON", kClassButton, 0x9, kWsTabStop, true},
    {"STATE3", kClassButton, 0x5, kWsTabStop, true},
    {"AUTO3STATE", kClassButton, 0x6, kWsTabStop, true},
    {"GROUPBOX", kClassButton, 0x7, 0, true},
    {"EDITTEXT", kClassEdit, 0x0, kWsBorder | kWsTabStop, false},
});

// class_name() matches an upper-cased identifier or ASCII string against these, so "Button" and
// button both map to kClassButton.
constexpr auto kClassNames = std::to_array<std::pair<std::string_view, std::uint16_t>>({
    {"BUTTON", kClassButton}, {"EDIT", kClassEdit}, {"STATIC", kClassStatic},
    {"LISTBOX", kClassListBox}, {"SCROLLBAR", kClassScrollBar}, {"COMBOBOX", kClassComboBox},
});

// Accepted and dropped before dialog and STRINGTABLE bodies; they never change the output.
constexpr auto kMemoryFlags = std::to_array<std::string_view>(
    {"DISCARDABLE", "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL", "SHARED", "NONSHARED"});

// Bits named after NOT go in clear, all others in set. apply() sets first and clears second, so
// clear wins: base 0x50000000 with "NOT 0x10000000 | 0x1" gives 0x40000001.
struct Style {
  std::int64_t set = 0;
  std::int64_t clear = 0;
  std::uint32_t apply(std::uint32_t base) const {
    return (base | static_cast<std::uint32_t>(set)) & ~static_cast<std::uint32_t>(clear);
  }
};

// Recursive-descent parser. pos_ indexes tokens_, which is never changed after construction, so
// the Token references that peek() and next() return stay valid. string_lines_ keeps pointers into
// tokens_ for the same reason.
class Parser {
 public:
  Parser(std::vector<Token> tokens, Preprocessor& pre, std::string file)
      : tokens_(std::move(tokens)), pre_(pre), file_(std::move(file)) {}

  // String blocks are added after every other statement, in map order (language, then block). They
  // therefore follow the dialogs and icons in the result.
  std::vector<Resource> run() {
    while (!at_end()) statement();
    for (auto& [key, block] : strings_) {
      add(Resource{ordinal_id(kTypeString), ordinal_id(key.second), key.first, encode_string_block(block)},
          string_lines_.at(key));
    }
    return std::move(resources_);
  }

 private:
  // --- token access ---
  bool at_end() const { return pos_ >= tokens_.size(); }
  const Token& peek() const {
    if (at_end()) fail_eof();
    return tokens_[pos_];
  }
  const Token& next() {
    const Token& t = peek();
    ++pos_;
    return t;
  }
  [[noreturn]] void fail_eof() const {
    const Token* last = tokens_.empty() ? nullptr : &tokens_.back();
    throw CompileError(last ? *last->file : file_, last ? last->line : 1, "unexpected end of file");
  }
  [[noreturn]] static void fail(const Token& t, const std::string& message) {
    throw CompileError(*t.file, t.line, message);
  }
  // Strings are described generically because their text field does not hold the decoded text.
  // Numbers show their spelling as written, e.g. '0x10'.
  static std::string describe(const Token& t) {
    switch (t.kind) {
      case TokenKind::kString: return "a string";
      case TokenKind::kNumber: return "'" + t.text + "'";
      default: return "'" + t.text + "'";
    }
  }
  // Keywords match in any case, since the token is upper-cased before comparing.
  bool peek_keyword(std::string_view word) const {
    return !at_end() && tokens_[pos_].kind == TokenKind::kIdentifier && upper(tokens_[pos_].text) == word;
  }
  bool peek_punct(std::string_view p) const { return !at_end() && tokens_[pos_].is_punct(p); }
  bool accept_punct(std::string_view p) {
    if (!peek_punct(p)) return false;
    ++pos_;
    return true;
  }
  void expect_comma() {
    const Token& t = next();
    if (!t.is_punct(",")) fail(t, "expected ',' but found " + describe(t));
  }
  std::u16string expect_string() {
    const Token& t = next();
    if (t.kind != TokenKind::kString) fail(t, "expected a string but found " + describe(t));
    return t.wide;
  }
  // BEGIN and '{' are interchangeable, just as END and '}' are in accept_end().
  void expect_begin() {
    const Token& t = next();
    if (!(t.is_punct("{") || (t.kind == TokenKind::kIdentifier && upper(t.text) == "BEGIN"))) {
      fail(t, "expected BEGIN but found " + describe(t));
    }
  }
  bool accept_end() {
    if (peek_punct("}") || peek_keyword("END")) {
      ++pos_;
      return true;
    }
    return false;
  }

  // --- expressions ---
  std::int64_t primary() {
    // Precedence: '|' binds loosest, then binary '+' and '-', then unary '-' and '~'. A '*' or '/'
    // where an operand belongs fails with "expected a number".
    const Token& t = next();
    if (t.kind == TokenKind::kNumber) return t.value;
    if (t.is_punct("(")) {
      const std::int64_t v = expression();
      const Token& close = next();
      if (!close.is_punct(")")) fail(close, "expected ')' but found " + describe(close));
      return v;
    }
    if (t.is_punct("-")) return -primary();
    // Masking to 32 bits makes ~0 give 0xFFFFFFFF rather than -1, which keeps the result inside
    // dword()'s range.
    if (t.is_punct("~")) return ~primary() & 0xFFFFFFFF;
    if (t.kind == TokenKind::kIdentifier) {
      // Only names known to builtin_symbol() have a value here; any other identifier is an error.
      if (auto v = builtin_symbol(t.text)) return *v;
      fail(t, "undefined symbol '" + t.text + "'");
    }
    fail(t, "expected a number but found " + describe(t));
  }
  std::int64_t sum() {
    // Left-associative: 10 - 3 + 1 evaluates as (10 - 3) + 1 = 8.
    std::int64_t v = primary();
    for (;;) {
      if (accept_punct("+")) {
        v += primary();
      } else if (accept_punct("-")) {
        v -= primary();
      } else {
        return v;
      }
    }
  }
  std::int64_t expression() {
    std::int64_t v = sum();
    while (accept_punct("|")) v |= sum();
    return v;
  }
  std::int64_t number_in(std::int64_t lo, std::int64_t hi, const char* what) {
    // The token is captured before the expression moves pos_, so a range error points at the
    // expression's first token.
    const Token& at = peek();
    const std::int64_t v = expression();
    if (v < lo || v > hi) fail(at, std::string(what) + " out of range: " + std::to_string(v));
    return v;
  }
  std::int16_t coordinate() { return static_cast<std::int16_t>(number_in(-32768, 32767, "coordinate")); }
  // Accepts -0x80000000 through 0xFFFFFFFF, so a negative value wraps: -1 becomes 0xFFFFFFFF.
  std::uint32_t dword() { return static_cast<std::uint32_t>(number_in(-0x80000000LL, 0xFFFFFFFFLL, "value")); }
  Style style() {
    Style s;
    // NOT covers only the sum right after it, so "A | NOT B | C" sets A and C and clears B.
    do {
      if (peek_keyword("NOT")) {
        ++pos_;
        s.clear |= sum();
      } else {
        s.set |= sum();
      }
    } while (accept_punct("|"));
    return s;
  }

  // --- names ---
  ResourceId resource_name() {
    // A bare word that is not a builtin symbol becomes an upper-cased name, so "about" and ABOUT
    // name the same resource. Anything that is not a word or string is evaluated as a 16-bit
    // ordinal.
    const Token& t = peek();
    if (t.kind == TokenKind::kIdentifier && !builtin_symbol(t.text)) {
      ++pos_;
      return ResourceId{0, widen_ascii(upper(t.text))};
    }
    if (t.kind == TokenKind::kString) {
      ++pos_;
      std::u16string s = t.wide;
      // Only ASCII a-z are upper-cased; other characters keep their case.
      for (char16_t& c : s) if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      if (s.empty()) fail(t, "empty resource name");
      return ResourceId{0, s};
    }
    return ordinal_id(static_cast<std::uint16_t>(number_in(0, 0xFFFF, "resource id")));
  }
  // A predefined class by name (string or bare word, any case) becomes its
  // ordinal; other strings stay names; numbers are ordinals.
  ResourceId class_name() {
    const Token& t = peek();
    if (t.kind != TokenKind::kString && t.kind != TokenKind::kIdentifier) {
      return ordinal_id(static_cast<std::uint16_t>(number_in(0, 0xFFFF, "class")));
    }
    std::string key;
    if (t.kind == TokenKind::kIdentifier) {
      key = upper(t.text);
    } else if (std::all_of(t.wide.begin(), t.wide.end(), [](char16_t c) { return c < 0x80; })) {
      key = upper(std::string(t.wide.begin(), t.wide.end()));
    }
    for (const auto& [n, ordinal] : kClassNames) {
      if (n == key) {
        ++pos_;
        return ordinal_id(ordinal);
      }
    }
    // A bare word must be a predefined class; only a string may name another class.
    if (t.kind == TokenKind::kIdentifier) fail(t, "unknown control class '" + t.text + "'");
    ++pos_;
    return ResourceId{0, t.wide};
  }
  ResourceId control_text() {
    const Token& t = peek();
    if (t.kind == TokenKind::kString) {
      ++pos_;
      // An empty string gives a default-constructed ResourceId rather than an empty name.
      return t.wide.empty() ? ResourceId{} : ResourceId{0, t.wide};
    }
    return ordinal_id(static_cast<std::uint16_t>(number_in(0, 0xFFFF, "control text ordinal")));
  }

  // --- statements ---
  std::uint16_t language_pair() {
    const std::int64_t primary_lang = number_in(0, 0x3FF, "language");
    expect_comma();
    const std::int64_t sub = number_in(0, 0x3F, "sublanguage");
    // The sublanguage goes into bits 10-15 and the primary language into bits 0-9: LANGUAGE 0x09,
    // 0x01 gives (1 << 10) | 9 = 0x0409.
    return static_cast<std::uint16_t>((sub << 10) | primary_lang);
  }

  void skip_memory_flags() {
    while (!at_end() && peek().kind == TokenKind::kIdentifier &&
           std::find(kMemoryFlags.begin(), kMemoryFlags.end(), upper(peek().text)) != kMemoryFlags.end()) {
      ++pos_;
    }
  }

  // LANGUAGE and STRINGTABLE are tested before resource_name(), because as bare non-symbol words
  // they would otherwise be read as resource names.
  void statement() {
    const Token& first = peek();
    if (peek_keyword("LANGUAGE")) {
      ++pos_;
      language_ = language_pair();
      return;
    }
    if (peek_keyword("STRINGTABLE")) {
      ++pos_;
      string_table();
      return;
    }
    // first is passed on so that errors about the whole resource, such as a duplicate, point at
    // the line where its name appears.
    const ResourceId name = resource_name();
    const Token& type = next();
    const std::string keyword = type.kind == TokenKind::kIdentifier ? upper(type.text) : std::string();
    if (keyword == "DIALOGEX" || keyword == "DIALOG") {
      dialog(name, keyword == "DIALOGEX", first);
    } else if (keyword == "ICON") {
      icon(name, first);
    } else {
      fail(type, "unsupported resource type " + describe(type));
    }
  }

  // A LANGUAGE in the header applies to this table only and leaves language_ unchanged.
  // CHARACTERISTICS and VERSION values are parsed and discarded.
  void string_table() {
    std::uint16_t language = language_;
    skip_memory_flags();
    while (!peek_keyword("BEGIN") && !peek_punct("{")) {
      if (peek_keyword("LANGUAGE")) {
        ++pos_;
        language = language_pair();
      } else if (peek_keyword("CHARACTERISTICS") || peek_keyword("VERSION")) {
        ++pos_;
        expression();
      } else {
        fail(peek(), "unexpected " + describe(peek()) + " in STRINGTABLE");
      }
    }
    expect_begin();
    while (!accept_end()) {
      const Token& at = peek();
      const auto id = static_cast<std::uint16_t>(number_in(0, 0xFFFF, "string id"));
      // The comma after the id is optional.
      accept_punct(",");
      std::u16string text = expect_string();
      while (!at_end() && peek().kind == TokenKind::kString) text += next().wide;
      const auto key = std::make_pair(language, string_block_id(id));
      auto [it, fresh] = strings_.try_emplace(key);
      // The first entry of each block records its position. run() later hands that position to
      // add() as the error location for the block.
      if (fresh) string_lines_[key] = &at;
      // Duplicates are checked per (language, id), so one id may appear once in each language.
      if (!defined_strings_.emplace(language, id).second) {
        fail(at, "string " + std::to_string(id) + " is defined twice for language 0x" + hex(language));
      }
      // Each block holds 16 slots, and id % 16 picks the slot: id 35 goes in slot 3.
      it->second[id % 16] = std::move(text);
    }
  }

  void dialog(const ResourceId& name, bool extended, const Token& first) {
    DialogTemplate d;
    d.extended = extended;
    // A LANGUAGE among the options changes only this dialog.
    std::uint16_t language = language_;
    skip_memory_flags();
    d.x = coordinate();
    expect_comma();
    d.y = coordinate();
    expect_comma();
    d.cx = coordinate();
    expect_comma();
    d.cy = coordinate();
    // Only DIALOGEX accepts a help id, after the four coordinates.
    if (extended && accept_punct(",")) d.help_id = dword();
    std::optional<Style> style;
    bool caption = false;
    bool font = false;
    while (!peek_keyword("BEGIN") && !peek_punct("{")) {
      const Token& opt = next();
      const std::string word = opt.kind == TokenKind::kIdentifier ? upper(opt.text) : std::string();
      if (word == "STYLE") {
        style = this->style();
      } else if (word == "EXSTYLE") {
        d.ex_style = this->style().apply(0);
      } else if (word == "CAPTION") {
        d.title = expect_string();
        caption = true;
      } else if (word == "FONT") {
        font = true;
        d.point_size = static_cast<std::uint16_t>(number_in(0, 0xFFFF, "point size"));
        expect_comma();
        d.face = expect_string();
        if (accept_punct(",")) d.weight = static_cast<std::uint16_t>(number_in(0, 0xFFFF, "weight"));
        if (accept_punct(",")) d.italic = static_cast<std::uint8_t>(number_in(0, 1, "italic flag"));
        if (accept_punct(",")) d.charset = static_cast<std::uint8_t>(number_in(0, 0xFF, "character set"));
      } else if (word == "MENU") {
        d.menu = resource_name();
      } else if (word == "CLASS") {
        d.window_class = peek().kind == TokenKind::kString ? ResourceId{0, expect_string()} : resource_name();
      } else if (word == "LANGUAGE") {
        language = language_pair();
      } else if (word == "CHARACTERISTICS" || word == "VERSION") {
        expression();
      } else {
        fail(opt, "unexpected " + describe(opt) + " in dialog options");
      }
    }
    // A written STYLE replaces the default popup style entirely. CAPTION and FONT still add their
    // bits, so STYLE 0 with a CAPTION gives 0x00C00000.
    d.style = style ? style->apply(0) : kDefaultDialogStyle;
    if (caption) d.style |= kWsCaption;
    // encode_dialog writes the font fields only when this bit is set.
    if (font) d.style |= kDsSetFont;
    expect_begin();
    while (!accept_end()) d.items.push_back(control(extended));
    // encode_dialog writes the item count as 16 bits, hence this limit.
    if (d.items.size() > 0xFFFF) fail(first, "too many controls");
    add(Resource{ordinal_id(kTypeDialog), name, language, encode_dialog(d)}, &first);
  }

  DialogItem control(bool extended) {
    const Token& kw = next();
    if (kw.kind != TokenKind::kIdentifier) fail(kw, "expected a control statement but found " + describe(kw));
    const std::string word = upper(kw.text);
    // DIALOG ids are 16-bit; DIALOGEX ids are 32-bit.
    const std::int64_t max_id = extended ? 0xFFFFFFFFLL : 0xFFFF;
    DialogItem item;
    auto id = [&] {
      const Token& at = peek();
      std::int64_t v = expression();
      // -1 maps to the largest id: 0xFFFF in DIALOG, 0xFFFFFFFF in DIALOGEX.
      if (v == -1) v = max_id;  // IDC_STATIC
      if (v < 0 || v > max_id) fail(at, "control id out of range: " + std::to_string(v));
      item.id = static_cast<std::uint32_t>(v);
    };
    auto rect = [&] {
      item.x = coordinate();
      expect_comma();
      item.y = coordinate();
      expect_comma();
      item.cx = coordinate();
      expect_comma();
      item.cy = coordinate();
    };
    // base is child, visible and the form's type bits. A written style applies on top of base and
    // drops the form's extras; without one, the extras are added. So LTEXT with style 0 gets
    // 0x50000000, with no group bit.
    auto tail = [&](std::uint32_t base, std::uint32_t extras) {
      if (accept_punct(",")) {
        item.style = this->style().apply(base);
      } else {
        item.style = base | extras;
      }
      if (accept_punct(",")) item.ex_style = this->style().apply(0);
      if (accept_punct(",")) {
        if (!extended) fail(peek(), "help ids need DIALOGEX");
        item.help_id = dword();
      }
    };
    // CONTROL takes a fixed order: text, id, class, style, rectangle. Its style is required and
    // starts only from the child and visible bits.
    if (word == "CONTROL") {
      item.text = control_text();
      expect_comma();
      id();
      expect_comma();
      item.window_class = class_name();
      expect_comma();
      item.style = this->style().apply(kWsChildVisible);
      expect_comma();
      rect();
      if (accept_punct(",")) item.ex_style = this->style().apply(0);
      if (accept_punct(",")) {
        if (!extended) fail(peek(), "help ids need DIALOGEX");
        item.help_id = dword();
      }
      return item;
    }
    const auto form = std::find_if(kShortForms.begin(), kShortForms.end(),
                                   [&](const ShortForm& f) { return f.keyword == word; });
    if (form == kShortForms.end()) fail(kw, "unknown control statement '" + kw.text + "'");
    item.window_class = ordinal_id(form->window_class);
    // EDITTEXT has no text, so its statement begins with the id.
    if (form->has_text) {
      item.text = control_text();
      expect_comma();
    }
    id();
    expect_comma();
    rect();
    tail(kWsChildVisible | form->type, form->default_extra);
    return item;
  }

  void icon(const ResourceId& name, const Token& first) {
    const Token& file_token = peek();
    const std::u16string wide_name = expect_string();
    std::string file_name;
    for (char16_t c : wide_name) {
      // The name reaches the loader as a narrow string, so only ASCII is allowed.
      if (c > 0x7F) fail(file_token, "icon file names must be ASCII");
      file_name.push_back(static_cast<char>(c));
    }
    const LoadedFile f = pre_.load(file_name, file_token);
    SplitIcon split;
    try {
      // split_icon_file numbers the group entries from next_icon_id_. The loop below then gives
      // the images those same ordinals, advancing the counter shared by every ICON statement.
      split = split_icon_file(std::span(reinterpret_cast<const std::uint8_t*>(f.contents.data()), f.contents.size()),
                              next_icon_id_);
    } catch (const std::invalid_argument& e) {
      fail(file_token, "\"" + file_name + "\": " + e.what());
    }
    for (auto& image : split.images) {
      // Icons use the global language_; ICON has no per-statement LANGUAGE.
      add(Resource{ordinal_id(kTypeIcon), ordinal_id(next_icon_id_++), language_, std::move(image)}, &first);
    }
    add(Resource{ordinal_id(kTypeGroupIcon), name, language_, std::move(split.group)}, &first);
  }

  // Linear scan over every resource so far. A duplicate is reported at where.
  void add(Resource r, const Token* where) {
    for (const Resource& other : resources_) {
      if (other.type == r.type && other.name == r.name && other.language == r.language) {
        fail(*where, "resource defined twice");
      }
    }
    resources_.push_back(std::move(r));
  }

  // Always four upper-case digits: 0x409 gives "0409".
  static std::string hex(std::uint16_t v) {
    static const char* kHex = "0123456789ABCDEF";
    std::string s;
    for (int shift = 12; shift >= 0; shift -= 4) s.push_back(kHex[(v >> shift) & 15]);
    return s;
  }

  std::vector<Token> tokens_;
  Preprocessor& pre_;
  std::string file_;
  std::size_t pos_ = 0;
  // Set by top-level LANGUAGE statements and used by every later resource that does not give its
  // own.
  std::uint16_t language_ = kDefaultLanguage;
  std::uint16_t next_icon_id_ = 1;
  std::vector<Resource> resources_;
  std::map<std::pair<std::uint16_t, std::uint16_t>, StringBlock> strings_;  // (language, block)
  // Position of the first string in each block; points into tokens_.
  std::map<std::pair<std::uint16_t, std::uint16_t>, const Token*> string_lines_;
  std::set<std::pair<std::uint16_t, std::uint16_t>> defined_strings_;        // (language, id)
};

}  // namespace

// files_read() is queried only after Parser::run, which also loads icon files through the same
// Preprocessor.
Compilation compile(std::string_view script, const std::string& file_name, FileLoader loader) {
  Preprocessor pre(std::move(loader));
  std::vector<Token> tokens = pre.run(script, file_name);
  Compilation out;
  out.resources = Parser(std::move(tokens), pre, file_name).run();
  out.dependencies = pre.files_read();
  return out;
}

}  // namespace rc
