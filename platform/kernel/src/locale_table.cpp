/*
 * Maps POSIX locale names and Windows LCIDs to rows giving each locale's ANSI code page.
 * process_locale reads the locale name from the environment on every call, and locale_for_lcid
 * answers the default LCIDs with that row.
 */
#include "plat/kernel/locale_table.h"

#include <array>
#include <cstdlib>

#include "winnls.h"

namespace plat::kernel {
namespace {

// Languages appear with their main territory first: that row also answers for
// territories not listed.
constexpr std::array kLocales{
    LocaleRow{"en_US", 0x0409, 1252}, LocaleRow{"en_GB", 0x0809, 1252}, LocaleRow{"en_AU", 0x0C09, 1252},
    LocaleRow{"en_CA", 0x1009, 1252}, LocaleRow{"de_DE", 0x0407, 1252}, LocaleRow{"de_CH", 0x0807, 1252},
    LocaleRow{"de_AT", 0x0C07, 1252}, LocaleRow{"fr_FR", 0x040C, 1252}, LocaleRow{"fr_BE", 0x080C, 1252},
    LocaleRow{"fr_CA", 0x0C0C, 1252}, LocaleRow{"fr_CH", 0x100C, 1252}, LocaleRow{"it_IT", 0x0410, 1252},
    LocaleRow{"es_ES", 0x0C0A, 1252}, LocaleRow{"es_MX", 0x080A, 1252}, LocaleRow{"nl_NL", 0x0413, 1252},
    LocaleRow{"nl_BE", 0x0813, 1252}, LocaleRow{"pt_BR", 0x0416, 1252}, LocaleRow{"pt_PT", 0x0816, 1252},
    LocaleRow{"sv_SE", 0x041D, 1252}, LocaleRow{"fi_FI", 0x040B, 1252}, LocaleRow{"da_DK", 0x0406, 1252},
    LocaleRow{"nb_NO", 0x0414, 1252}, LocaleRow{"ja_JP", 0x0411, 932},  LocaleRow{"zh_CN", 0x0804, 936},
    LocaleRow{"zh_TW", 0x0404, 950},  LocaleRow{"zh_HK", 0x0C04, 950},  LocaleRow{"zh_SG", 0x1004, 936},
    LocaleRow{"ko_KR", 0x0412, 949},  LocaleRow{"ru_RU", 0x0419, 1251}, LocaleRow{"uk_UA", 0x0422, 1251},
    LocaleRow{"pl_PL", 0x0415, 1250}, LocaleRow{"cs_CZ", 0x0405, 1250}, LocaleRow{"hu_HU", 0x040E, 1250},
    LocaleRow{"el_GR", 0x0408, 1253}, LocaleRow{"tr_TR", 0x041F, 1254}, LocaleRow{"he_IL", 0x040D, 1255},
    LocaleRow{"ar_SA", 0x0401, 1256}, LocaleRow{"lt_LT", 0x0427, 1257}, LocaleRow{"vi_VN", 0x042A, 1258},
    LocaleRow{"th_TH", 0x041E, 874},
};

// Not part of kLocales, so name lookup never returns it.
constexpr LocaleRow kInvariant{"", LOCALE_INVARIANT, 1252};

// Text before the first underscore, or the whole name when there is none: "de_CH" gives "de".
std::string_view language_of(std::string_view name) { return name.substr(0, name.find('_')); }

}  // namespace

const LocaleRow& locale_for_name(std::string_view locale_name) {
  // Codeset and modifier are dropped: "de_DE.UTF-8" is looked up as "de_DE".
  auto name = locale_name.substr(0, locale_name.find_first_of(".@"));
  for (const auto& row : kLocales) {
    if (row.name == name) return row;
  }
  auto language = language_of(name);
  // Falls back to the first row of the same language, so "de_LU" answers with de_DE.
  for (const auto& row : kLocales) {
    if (language_of(row.name) == language) return row;
  }
  // Unknown languages, such as "C", answer as en_US.
  return kLocales.front();
}

const LocaleRow* locale_for_lcid(LCID lcid) {
  // Only the low 16 bits are compared, so sort bits above them are ignored.
  LCID language_id = lcid & 0xFFFF;
  if (language_id == LOCALE_NEUTRAL || language_id == LOCALE_USER_DEFAULT || language_id == LOCALE_SYSTEM_DEFAULT) {
    return &process_locale();
  }
  if (language_id == LOCALE_INVARIANT) return &kInvariant;
  // No language fallback here: an LCID missing from the table gives null.
  for (const auto& row : kLocales) {
    if (row.lcid == language_id) return &row;
  }
  return nullptr;
}

const LocaleRow& process_locale() {
  // The first of these set to a non-empty value wins; nothing is cached.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] != '\0') return locale_for_name(value);
  }
  return kLocales.front();
}

}  // namespace plat::kernel
