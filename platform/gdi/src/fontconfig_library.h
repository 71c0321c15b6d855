// Fontconfig, loaded only when a face must really be looked up. Most start-ups
// find every answer in the font cache; linking fontconfig (and expat behind
// it) would still map and relocate both in every process.
#pragma once

#include <fontconfig/fontconfig.h>

namespace plat::gdi {

struct FontconfigLibrary {
  decltype(&::FcInitLoadConfigAndFonts) InitLoadConfigAndFonts = nullptr;
  decltype(&::FcConfigDestroy) ConfigDestroy = nullptr;
  decltype(&::FcConfigSubstitute) ConfigSubstitute = nullptr;
  decltype(&::FcDefaultSubstitute) DefaultSubstitute = nullptr;
  decltype(&::FcFontMatch) FontMatch = nullptr;
  decltype(&::FcPatternCreate) PatternCreate = nullptr;
  decltype(&::FcPatternDestroy) PatternDestroy = nullptr;
  decltype(&::FcPatternAddString) PatternAddString = nullptr;
  decltype(&::FcPatternAddInteger) PatternAddInteger = nullptr;
  decltype(&::FcPatternAddBool) PatternAddBool = nullptr;
  decltype(&::FcPatternAddCharSet) PatternAddCharSet = nullptr;
  decltype(&::FcPatternGetString) PatternGetString = nullptr;
  decltype(&::FcPatternGetInteger) PatternGetInteger = nullptr;
  decltype(&::FcPatternGetBool) PatternGetBool = nullptr;
  decltype(&::FcCharSetCreate) CharSetCreate = nullptr;
  decltype(&::FcCharSetAddChar) CharSetAddChar = nullptr;
  decltype(&::FcCharSetDestroy) CharSetDestroy = nullptr;
  decltype(&::FcConfigGetConfigFiles) ConfigGetConfigFiles = nullptr;
  decltype(&::FcConfigGetConfigDirs) ConfigGetConfigDirs = nullptr;
  decltype(&::FcConfigGetFontDirs) ConfigGetFontDirs = nullptr;
  decltype(&::FcStrListNext) StrListNext = nullptr;
  decltype(&::FcStrListDone) StrListDone = nullptr;
  decltype(&::FcWeightFromOpenType) WeightFromOpenType = nullptr;
  decltype(&::FcWeightToOpenType) WeightToOpenType = nullptr;

  // The file the library was loaded from (updating it may change answers);
  // owned by the loader. Kept trivially destructible, so that exit-time
  // handlers may still use it.
  const char* file = nullptr;
};

// The process's fontconfig, loaded on the first call; nullptr when it cannot
// be loaded or lacks a function. Thread-safe.
const FontconfigLibrary* fontconfig_library();

}  // namespace plat::gdi
