// String table entries the protection dialog loads.
#pragma once

#include <windef.h>

namespace protection_strings {

// Ids of the string table entries the protection dialog loads; each text comes from the table of
// the language the loader chooses.
inline constexpr UINT kHelp = 6005;
inline constexpr UINT kHeader = 6100;
inline constexpr UINT kSensitivityPrompt = 6101;
inline constexpr UINT kEnableCaption = 6102;
inline constexpr UINT kBalloonCaption = 6103;
inline constexpr UINT kHighCaption = 6104;
inline constexpr UINT kMidCaption = 6105;
inline constexpr UINT kLowCaption = 6106;
inline constexpr UINT kHazardTooltip = 6108;
inline constexpr UINT kAlreadyInUse = 6109;
inline constexpr UINT kGroupLabel = 6110;
inline constexpr UINT kTitle = 10000;
inline constexpr UINT kFontFace = 10001;
// The text under this id is the size class that ChooseFontClass compares with "9".
inline constexpr UINT kFontSizeClass = 10002;
inline constexpr UINT kHelpFile = 20000;

}  // namespace protection_strings
