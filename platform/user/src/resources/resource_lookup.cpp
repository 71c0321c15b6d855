/*
 * Looks up resources in the table the resource compiler embeds in the program and serves the
 * FindResource family from it. find_resources keeps every entry whose type and name match, by
 * ordinal or by case-insensitive text, and stable-sorts them by how well their language suits the
 * thread locale when no language is fixed; callers take the first or walk the list in order. An
 * HRSRC is a pointer to a table entry and LoadResource returns that entry's data, so entry_of's
 * range check is what separates table handles from other values. Only the program's own module has
 * resources.
 */
#include "resource_lookup.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "errhandlingapi.h"
#include "libloaderapi.h"
#include "plat/utf16.h"
#include "winbase_resources.h"
#include "winerror.h"
#include "winnls.h"

// Defined by the source that the resource compiler generates for a program;
// absent (null) in a program without resources.
extern "C" const plat::user::ResourceTable quarl_embedded_resources __attribute__((weak));

namespace plat::user {
namespace {

// The three sublanguages counted as traditional script; every other Chinese sublanguage ranks as
// the other script.
bool is_traditional_chinese(WORD sub) {
  return sub == SUBLANG_CHINESE_TRADITIONAL || sub == SUBLANG_CHINESE_HONGKONG || sub == SUBLANG_CHINESE_MACAU;
}

// An integer resource, or "#123" written as text, as an ordinal.
std::optional<WORD> ordinal_of(LPCWSTR id) {
  if (IS_INTRESOURCE(id)) return static_cast<WORD>(reinterpret_cast<ULONG_PTR>(id));
  std::u16string_view text(id);
  // A size of 2 to 6 allows one to five digits, so value stays at most 99999 before the range
  // check. "#70000" fails that check, and "#" alone or "#12a" is not an ordinal, so it is compared
  // as a name.
  if (text.size() < 2 || text.size() > 6 || text[0] != u'#') return std::nullopt;
  unsigned value = 0;
  for (char16_t c : text.substr(1)) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - u'0');
  }
  if (value > 0xFFFF) return std::nullopt;
  return static_cast<WORD>(value);
}

bool matches(WORD entry_ordinal, const char16_t* entry_name, LPCWSTR wanted) {
  // An ordinal request never matches a named entry, and a text request never matches a numbered
  // one.
  if (const auto ordinal = ordinal_of(wanted)) return entry_name == nullptr && entry_ordinal == *ordinal;
  return entry_name != nullptr && plat::equal_ignore_case(entry_name, wanted);
}

}  // namespace

LANGID ui_language() { return LANGIDFROMLCID(GetThreadLocale()); }

// Lower is better: 0 exact, 1 same primary language, 2 neutral, 3 US English, 4 other English, 5
// anything else. For Chinese, rank 1 also needs both sides in the same script unless either
// sublanguage is 0. Wanting SUBLANG_CHINESE_TRADITIONAL, a Hong Kong entry ranks 1 but a
// SUBLANG_CHINESE_SIMPLIFIED entry ranks 5.
int language_rank(LANGID have, LANGID want) {
  if (have == want) return 0;
  const WORD primary = PRIMARYLANGID(have);
  if (primary == PRIMARYLANGID(want) && primary != LANG_NEUTRAL) {
    if (primary != LANG_CHINESE || SUBLANGID(have) == 0 || SUBLANGID(want) == 0 ||
        is_traditional_chinese(SUBLANGID(have)) == is_traditional_chinese(SUBLANGID(want))) {
      return 1;
    }
  }
  if (primary == LANG_NEUTRAL) return 2;
  if (have == MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) return 3;
  if (primary == LANG_ENGLISH) return 4;
  return 5;
}

std::span<const ResourceEntry> program_resources() {
  const ResourceTable* table = &quarl_embedded_resources;
  // The weak symbol's address is null when no table is linked in.
  if (table == nullptr || table->entries == nullptr) return {};
  return {table->entries, table->count};
}

bool is_program_module(HMODULE module) { return module == nullptr || module == GetModuleHandleW(nullptr); }

std::vector<const ResourceEntry*> find_resources(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language) {
  if (type == nullptr || name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
  }
  const auto entries = program_resources();
  if (!is_program_module(module) || entries.empty()) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return {};
  }
  bool type_seen = false;
  bool name_seen = false;
  std::vector<const ResourceEntry*> found;
  for (const ResourceEntry& e : entries) {
    if (!matches(e.type_ordinal, e.type_name, type)) continue;
    type_seen = true;
    if (!matches(e.name_ordinal, e.name, name)) continue;
    name_seen = true;
    if (language == 0 || e.language == language) found.push_back(&e);
  }
  if (found.empty()) {
    // The error names the first stage that matched nothing: type, then name, then language.
    SetLastError(!type_seen   ? ERROR_RESOURCE_TYPE_NOT_FOUND
                 : !name_seen ? ERROR_RESOURCE_NAME_NOT_FOUND
                              : ERROR_RESOURCE_LANG_NOT_FOUND);
    return {};
  }
  if (language == 0) {
    const LANGID want = ui_language();
    // stable_sort keeps table order among entries of equal rank, so ties go to the earlier entry.
    std::stable_sort(found.begin(), found.end(), [want](const ResourceEntry* a, const ResourceEntry* b) {
      return language_rank(a->language, want) < language_rank(b->language, want);
    });
  }
  return found;
}

const ResourceEntry* entry_of(HRSRC handle) {
  const auto entries = program_resources();
  const auto* p = reinterpret_cast<const ResourceEntry*>(handle);
  if (p == nullptr || entries.empty()) return nullptr;
  // Compare addresses as integers: the handle may be anything a caller passed.
  const auto first = reinterpret_cast<std::uintptr_t>(entries.data());
  const auto last = reinterpret_cast<std::uintptr_t>(entries.data() + entries.size());
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  // The modulo test rejects pointers into the middle of an entry.
  if (at < first || at >= last || (at - first) % sizeof(ResourceEntry) != 0) return nullptr;
  return p;
}

}  // namespace plat::user

HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
  const auto found = plat::user::find_resources(hModule, lpType, lpName, wLanguage);
  if (found.empty()) return nullptr;
  return reinterpret_cast<HRSRC>(const_cast<plat::user::ResourceEntry*>(found.front()));
}

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  // MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL) is 0, so this takes the best language for the user
  // interface rather than only neutral entries.
  return FindResourceExW(hModule, lpType, lpName, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
  const auto* entry = plat::user::entry_of(hResInfo);
  if (!plat::user::is_program_module(hModule) || entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<unsigned char*>(entry->data);
}

// LoadResource already returns the data itself, so the handle is the pointer.
LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
  const auto* entry = plat::user::entry_of(hResInfo);
  if (!plat::user::is_program_module(hModule) || entry == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return entry->size;
}
