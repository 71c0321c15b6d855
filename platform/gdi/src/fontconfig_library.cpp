// dlopen of fontconfig on first need.
#include "fontconfig_library.h"

#include <dlfcn.h>

#include <optional>
#include <type_traits>

namespace plat::gdi {

namespace {

// Stores whatever dlsym returns, including null, and reports whether the symbol was found.
template <typename F>
bool bind(void* handle, const char* name, F& fn) {
  fn = reinterpret_cast<F>(::dlsym(handle, name));
  return fn != nullptr;
}

std::optional<FontconfigLibrary> load() {
  // Never closed: patterns and configurations may outlive any owner here.
  void* handle = ::dlopen("libfontconfig.so.1", RTLD_LAZY | RTLD_LOCAL);
  // A missing library yields nullopt, which fontconfig_library caches as "unavailable".
  if (handle == nullptr) return std::nullopt;
  FontconfigLibrary fc;
  // The && chain stops at the first missing symbol; one missing function rejects the whole library
  // rather than leaving some pointers null.
  const bool all = bind(handle, "FcInitLoadConfigAndFonts", fc.InitLoadConfigAndFonts) &&
                   bind(handle, "FcConfigDestroy", fc.ConfigDestroy) &&
                   bind(handle, "FcConfigSubstitute", fc.ConfigSubstitute) &&
                   bind(handle, "FcDefaultSubstitute", fc.DefaultSubstitute) &&
                   bind(handle, "FcFontMatch", fc.FontMatch) && bind(handle, "FcPatternCreate", fc.PatternCreate) &&
                   bind(handle, "FcPatternDestroy", fc.PatternDestroy) &&
                   bind(handle, "FcPatternAddString", fc.PatternAddString) &&
                   bind(handle, "FcPatternAddInteger", fc.PatternAddInteger) &&
                   bind(handle, "FcPatternAddBool", fc.PatternAddBool) &&
                   bind(handle, "FcPatternAddCharSet", fc.PatternAddCharSet) &&
                   bind(handle, "FcPatternGetString", fc.PatternGetString) &&
                   bind(handle, "FcPatternGetInteger", fc.PatternGetInteger) &&
                   bind(handle, "FcPatternGetBool", fc.PatternGetBool) &&
                   bind(handle, "FcCharSetCreate", fc.CharSetCreate) &&
                   bind(handle, "FcCharSetAddChar", fc.CharSetAddChar) &&
                   bind(handle, "FcCharSetDestroy", fc.CharSetDestroy) &&
                   bind(handle, "FcConfigGetConfigFiles", fc.ConfigGetConfigFiles) &&
                   bind(handle, "FcConfigGetConfigDirs", fc.ConfigGetConfigDirs) &&
                   bind(handle, "FcConfigGetFontDirs", fc.ConfigGetFontDirs) &&
                   bind(handle, "FcStrListNext", fc.StrListNext) && bind(handle, "FcStrListDone", fc.StrListDone) &&
                   bind(handle, "FcWeightFromOpenType", fc.WeightFromOpenType) &&
                   bind(handle, "FcWeightToOpenType", fc.WeightToOpenType);
  if (!all) return std::nullopt;
  Dl_info info{};
  // dladdr maps the function's address back to the shared object that holds it; if it fails, file
  // stays null.
  if (::dladdr(reinterpret_cast<void*>(fc.InitLoadConfigAndFonts), &info) != 0) fc.file = info.dli_fname;
  return fc;
}

}  // namespace

// Enforces the header's promise that the struct needs no destructor at exit.
static_assert(std::is_trivially_destructible_v<FontconfigLibrary>);

const FontconfigLibrary* fontconfig_library() {
  // The function-local static is initialised once, even with concurrent first calls; a failed load
  // is cached too, so later calls never retry.
  static const std::optional<FontconfigLibrary> library = load();
  return library ? &*library : nullptr;
}

}  // namespace plat::gdi
