// The font engine: fontconfig lookups, FreeType faces and sizes, glyph cache.
#include "font_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

#include "font_cache.h"
#include "font_stream.h"
#include "fontconfig_library.h"
#include "plat/utf16.h"

namespace plat::gdi {

namespace {

struct FaceFile {
  std::string path;
  int index = 0;
  auto operator<=>(const FaceFile&) const = default;
};

struct Match {
  FaceFile file;
  int weight = FW_NORMAL;  // the face's own, OpenType scale
  bool embolden = false;  // the configuration asks for synthetic bold
};

// A face with the design metrics used to fit it into a cell.
struct Face {
  FT_Face ft = nullptr;
  std::unique_ptr<FaceStream> stream;  // what ft reads through
  int ascender = 0;
  int descender = 0;
};

// A face set to one em size, with its synthetic bold decision.
struct SizedFace {
  Face* face = nullptr;
  FT_Size size = nullptr;
  bool embolden = false;
};

// Bold asked of a face that is not bold: the configuration may say so itself
// (and then reports the face's weight as the one asked for), or the face's own
// weight shows it.
bool needs_embolden(const Match& m, int requested_weight) {
  if (requested_weight < FW_SEMIBOLD) return false;
  return m.embolden || m.weight < FW_SEMIBOLD;
}

// Fontconfig, started only when the cache lacks an answer: loading its
// configuration is the costliest step of a start-up.
class FontconfigBackend final : public FaceBackend {
 public:
  FontconfigBackend() = default;
  FontconfigBackend(const FontconfigBackend&) = delete;
  FontconfigBackend& operator=(const FontconfigBackend&) = delete;
  ~FontconfigBackend() override { shut_down(); }

  void shut_down() {
    if (config_ != nullptr) fc_->ConfigDestroy(config_);
    config_ = nullptr;
    shut_down_ = true;
  }

  // Everything outside the files that steers fontconfig's answers: its version,
  // where it reads its configuration, the languages it prefers.
  static std::string environment() {
    std::string env = "fontconfig " + std::to_string(FC_VERSION);
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL",
                             "LC_CTYPE", "LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
      const char* v = std::getenv(name);
      env += '\n';
      env += name;
      if (v != nullptr) (env += '=') += v;
    }
    return env;
  }

  std::optional<ResolvedFace> resolve(const ResolveKey& key) override {
    FcConfig* config = this->config();
    if (config == nullptr) return std::nullopt;
    // Patterns live only for the call: fontconfig keeps its internal pointers
    // as offsets, which leak checkers cannot follow.
    FcPattern* pat = make_pattern(key);
    if (pat == nullptr) return std::nullopt;
    if (key.code_point != 0) {
      if (FcCharSet* set = fc_->CharSetCreate()) {
        fc_->CharSetAddChar(set, key.code_point);
        fc_->PatternAddCharSet(pat, FC_CHARSET, set);
        fc_->CharSetDestroy(set);
      }
    }
    fc_->ConfigSubstitute(config, pat, FcMatchPattern);
    fc_->DefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = fc_->FontMatch(config, pat, &result);
    fc_->PatternDestroy(pat);
    ResolvedFace answer;
    if (found == nullptr) return answer;
    FcChar8* file = nullptr;
    if (fc_->PatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file != nullptr && file[0] != 0) {
      answer.found = true;
      answer.path = reinterpret_cast<const char*>(file);
      int weight = FC_WEIGHT_REGULAR;
      FcBool embolden = FcFalse;
      fc_->PatternGetInteger(found, FC_INDEX, 0, &answer.index);
      fc_->PatternGetInteger(found, FC_WEIGHT, 0, &weight);
      answer.weight = fc_->WeightToOpenType(weight);
      fc_->PatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
      answer.embolden = embolden == FcTrue;
    }
    fc_->PatternDestroy(found);
    return answer;
  }

  std::vector<std::string> watched_paths() override {
    std::vector<std::string> paths;
    FcConfig* config = this->config();
    if (config == nullptr) return paths;
    auto add_list = [&](FcStrList* list, bool with_parent) {
      if (list == nullptr) return;
      while (FcChar8* s = fc_->StrListNext(list)) {
        std::string p(reinterpret_cast<const char*>(s));
        paths.push_back(p);
        // A configuration file's directory changes when a file is dropped beside it.
        if (const std::size_t slash = p.rfind('/'); with_parent && slash != std::string::npos && slash > 0)
          paths.push_back(p.substr(0, slash));
      }
      fc_->StrListDone(list);
    };
    if (fc_->file != nullptr) paths.push_back(fc_->file);
    add_list(fc_->ConfigGetConfigFiles(config), true);
    add_list(fc_->ConfigGetConfigDirs(config), false);
    add_list(fc_->ConfigGetFontDirs(config), false);
    // The per-user places, watched even while they do not exist: creating them
    // changes the answers.
    const char* home = std::getenv("HOME");
    const char* config_home = std::getenv("XDG_CONFIG_HOME");
    const char* data_home = std::getenv("XDG_DATA_HOME");
    const std::string h = home != nullptr ? home : "";
    const std::string ch = config_home != nullptr && config_home[0] == '/' ? config_home : h + "/.config";
    const std::string dh = data_home != nullptr && data_home[0] == '/' ? data_home : h + "/.local/share";
    for (const std::string& p : {ch + "/fontconfig", ch + "/fontconfig/fonts.conf", ch + "/fontconfig/conf.d",
                                 dh + "/fonts", h + "/.fonts", h + "/.fonts.conf"})
      if (!p.empty() && p[0] == '/') paths.push_back(p);
    return paths;
  }

 private:
  FcConfig* config() {
    if (config_ == nullptr && !shut_down_) {
      fc_ = fontconfig_library();
      config_ = fc_ != nullptr ? fc_->InitLoadConfigAndFonts() : nullptr;
      if (config_ == nullptr) shut_down_ = true;
    }
    return config_;
  }

  FcPattern* make_pattern(const ResolveKey& q) {
    FcPattern* pat = fc_->PatternCreate();
    if (pat == nullptr) return nullptr;
    if (!q.family.empty()) fc_->PatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(q.family.c_str()));
    fc_->PatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(q.generic.c_str()));
    if (!q.lang.empty()) fc_->PatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(q.lang.c_str()));
    fc_->PatternAddInteger(pat, FC_WEIGHT, fc_->WeightFromOpenType(q.weight));
    fc_->PatternAddInteger(pat, FC_SLANT, q.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc_->PatternAddBool(pat, FC_SCALABLE, FcTrue);
    return pat;
  }

  const FontconfigLibrary* fc_ = nullptr;
  FcConfig* config_ = nullptr;
  bool shut_down_ = false;
};

class Engine;

class FontImpl final : public RealizedFont {
 public:
  FontImpl(Engine& engine, FaceQuery query, int requested_weight, bool italic)
      : engine_(engine), query_(std::move(query)), requested_weight_(requested_weight), italic_(italic) {}
  FontImpl(const FontImpl&) = delete;
  FontImpl& operator=(const FontImpl&) = delete;

  const FontMetrics& metrics() const override { return metrics_; }
  const Glyph& glyph(char32_t c) override;
  const Glyph& glyph_locked(char32_t c);

  bool init(const Match& primary, LONG height);

 private:
  SizedFace* face_for(char32_t c, FT_UInt& index);
  Glyph render(SizedFace& sf, FT_UInt index);

  Engine& engine_;
  FaceQuery query_;
  int requested_weight_;
  bool italic_;
  double em_pixels_ = 0;
  FontMetrics metrics_;
  std::vector<SizedFace> faces_;  // [0] is the primary face, then fallbacks
  std::unordered_map<char32_t, Glyph> glyphs_;
};

class Engine {
 public:
  static Engine& instance() {
    // Lives for the whole process: fonts may be drawn from static destructors.
    static Engine* engine = new Engine();
    return *engine;
  }

  std::mutex mutex;

  std::shared_ptr<RealizedFont> realize(const LOGFONTW& lf) {
    const std::size_t name_len = std::find(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0') -
                                 std::begin(lf.lfFaceName);
    const std::u16string_view name(lf.lfFaceName, name_len);
    const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<LONG>(lf.lfWeight, 1000);
    const LONG height = std::clamp<LONG>(lf.lfHeight, -2048, 2048);
    const bool italic = lf.lfItalic != 0;
    std::u16string key = to_upper(name);
    key += u'|';
    for (long v : {static_cast<long>(height), static_cast<long>(weight), static_cast<long>(italic),
                   static_cast<long>(lf.lfCharSet)}) {
      key += to_utf16(std::to_string(v));
      key += u'|';
    }
    std::lock_guard lock(mutex);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;

    FaceQuery query = face_query_for(name, lf.lfCharSet);
    std::shared_ptr<RealizedFont> font;
    if (const auto m = match(query, weight, italic, std::nullopt)) {
      auto impl = std::make_shared<FontImpl>(*this, std::move(query), weight, italic);
      if (impl->init(*m, height)) font = impl;
    }
    fonts_.emplace(key, font);
    return font;
  }

  // The best face for a query, or, given a code point, the best face that has
  // it: from the persistent cache when it knows, else from fontconfig.
  std::optional<Match> match(const FaceQuery& q, int weight, bool italic, std::optional<char32_t> c) {
    if (!resolver_) resolver_.emplace(default_cache_path(), FontconfigBackend::environment(), fontconfig_);
    const ResolvedFace r = resolver_->resolve(ResolveKey{q.family, q.generic, q.lang, weight, italic, c ? *c : 0});
    if (!r.found) return std::nullopt;
    return Match{FaceFile{r.path, r.index}, r.weight, r.embolden};
  }

  Face* face(const FaceFile& file) {
    if (auto it = faces_.find(file); it != faces_.end()) return it->second.ft ? &it->second : nullptr;
    Face f;
    f.stream = std::make_unique<FaceStream>();
    if (open_face_by_reads(library_, file.path, file.index, *f.stream, &f.ft) != 0) f.ft = nullptr;
    if (f.ft != nullptr) choose_cell_metrics(f);
    auto& stored = faces_.emplace(file, std::move(f)).first->second;
    return stored.ft ? &stored : nullptr;
  }

 private:
  Engine() {
    FT_Init_FreeType(&library_);
    // The configuration goes at exit; faces and glyphs already made stay usable,
    // and later lookups simply find no new face.
    std::atexit([] {
      Engine& e = instance();
      std::lock_guard lock(e.mutex);
      e.fontconfig_.shut_down();
    });
  }

  // The cell is the face's Windows ascent and descent, as the platform lays out
  // text. Faces built for stacked scripts declare a far taller cell than their
  // em (CJK faces: about 1.45 em); the platform's own faces for those scripts
  // fill their cell, so such a face is fitted by its typographic em box instead
  // of shrinking its glyphs to two thirds.
  static void choose_cell_metrics(Face& f) {
    f.ascender = f.ft->ascender;
    f.descender = f.ft->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f.ft, FT_SFNT_OS2));
    const int upem = std::max<int>(1, f.ft->units_per_EM);
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      f.ascender = os2->usWinAscent;
      f.descender = -static_cast<int>(os2->usWinDescent);
      const int typo = os2->sTypoAscender - os2->sTypoDescender;
      if (f.ascender - f.descender > upem * 13 / 10 && typo >= upem * 9 / 10 && os2->sTypoAscender > 0) {
        f.ascender = os2->sTypoAscender;
        f.descender = os2->sTypoDescender;
      }
    }
  }

  FontconfigBackend fontconfig_;
  std::optional<FaceResolver> resolver_;
  FT_Library library_ = nullptr;
  std::map<FaceFile, Face> faces_;
  std::unordered_map<std::u16string, std::shared_ptr<RealizedFont>> fonts_;
};

bool FontImpl::init(const Match& primary, LONG height) {
  Face* face = engine_.face(primary.file);
  if (face == nullptr) return false;
  const FT_Face ft = face->ft;
  const CellScale cell = scale_cell(height, ft->units_per_EM, face->ascender, face->descender);
  em_pixels_ = std::max(cell.em_pixels, 1.0);
  SizedFace sf{face, nullptr, false};
  if (FT_New_Size(ft, &sf.size) != 0) return false;
  FT_Activate_Size(sf.size);
  FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(em_pixels_ * 64)), 72, 72);
  sf.embolden = needs_embolden(primary, requested_weight_);
  faces_.push_back(sf);

  const double scale = em_pixels_ / std::max<int>(1, ft->units_per_EM);
  FontMetrics& m = metrics_;
  m.ascent = cell.ascent;
  m.descent = cell.descent;
  m.height = cell.ascent + cell.descent;
  m.internal_leading = std::max(0, m.height - static_cast<int>(std::lround(em_pixels_)));
  m.weight = requested_weight_;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  const int bold_extra = sf.embolden ? 1 : 0;
  if (os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) {
    m.ave_char_width = static_cast<int>(std::lround(os2->xAvgCharWidth * scale)) + bold_extra;
  } else {
    m.ave_char_width = glyph_locked(U'x').advance;
  }
  m.max_char_width = std::max(m.ave_char_width, static_cast<int>(std::lround(ft->max_advance_width * scale)) + bold_extra);

  m.underline_thickness = std::max(1, static_cast<int>(std::lround(ft->underline_thickness * scale)));
  const int ul = static_cast<int>(std::lround(-ft->underline_position * scale - m.underline_thickness / 2.0));
  m.underline_offset = std::clamp(std::max(1, ul), 0, std::max(0, m.descent - m.underline_thickness));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    m.strikeout_thickness = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
    m.strikeout_offset = static_cast<int>(std::lround((os2->yStrikeoutPosition + os2->yStrikeoutSize) * scale));
  } else {
    m.strikeout_thickness = m.underline_thickness;
    m.strikeout_offset = m.ascent / 3 + m.strikeout_thickness;
  }
  return true;
}

SizedFace* FontImpl::face_for(char32_t c, FT_UInt& index) {
  for (SizedFace& sf : faces_) {
    index = FT_Get_Char_Index(sf.face->ft, c);
    if (index != 0) return &sf;
  }
  // Control characters have no glyph anywhere; do not ask fontconfig for them.
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return nullptr;
  const auto m = engine_.match(query_, requested_weight_, italic_, c);
  if (!m) return nullptr;
  Face* face = engine_.face(m->file);
  if (face == nullptr) return nullptr;
  for (SizedFace& sf : faces_)
    if (sf.face == face) return nullptr;  // the proposed face is one we have: nobody has the glyph
  index = FT_Get_Char_Index(face->ft, c);
  if (index == 0) return nullptr;
  SizedFace sf{face, nullptr, false};
  if (FT_New_Size(face->ft, &sf.size) != 0) return nullptr;
  FT_Activate_Size(sf.size);
  FT_Set_Char_Size(face->ft, 0, static_cast<FT_F26Dot6>(std::lround(em_pixels_ * 64)), 72, 72);
  sf.embolden = needs_embolden(*m, requested_weight_);
  faces_.push_back(sf);
  return &faces_.back();
}

Glyph FontImpl::render(SizedFace& sf, FT_UInt index) {
  Glyph g;
  FT_Face ft = sf.face->ft;
  FT_Activate_Size(sf.size);
  if (FT_Load_Glyph(ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return g;
  FT_GlyphSlot slot = ft->glyph;
  if (sf.embolden) FT_GlyphSlot_Embolden(slot);
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.rows = static_cast<int>(bm.rows);
  g.coverage.assign(static_cast<std::size_t>(g.width) * g.rows, 0);
  for (int y = 0; y < g.rows; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      std::uint8_t a = 0;
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        a = static_cast<std::uint8_t>(bm.num_grays == 256 ? row[x] : row[x] * 255 / std::max(1, bm.num_grays - 1));
      } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        a = (row[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
      }
      g.coverage[static_cast<std::size_t>(y) * g.width + x] = a;
    }
  }
  return g;
}

const Glyph& FontImpl::glyph(char32_t c) {
  std::lock_guard lock(engine_.mutex);
  return glyph_locked(c);
}

const Glyph& FontImpl::glyph_locked(char32_t c) {
  if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
  FT_UInt index = 0;
  SizedFace* sf = face_for(c, index);
  Glyph g;
  if (c == u'\r' || c == u'\n') {
    // Line breaks that reach a single-line draw take no room.
  } else if (sf != nullptr) {
    g = render(*sf, index);
  } else {
    g = render(faces_.front(), 0);  // the face's missing-glyph box
  }
  return glyphs_.emplace(c, std::move(g)).first->second;
}

}  // namespace

std::shared_ptr<RealizedFont> realize_font(const LOGFONTW& lf) { return Engine::instance().realize(lf); }

}  // namespace plat::gdi
