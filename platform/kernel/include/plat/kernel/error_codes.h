// Win32 error codes raised by the named-object, token and security functions
// that the base error table does not name yet.
#pragma once

#include "winerror.h"

constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_INVALID_ADDRESS = 487;
constexpr LONG ERROR_NO_TOKEN = 1008;
constexpr LONG ERROR_MAPPED_ALIGNMENT = 1132;
constexpr LONG ERROR_UNKNOWN_REVISION = 1305;
constexpr LONG ERROR_REVISION_MISMATCH = 1306;
constexpr LONG ERROR_INVALID_ACL = 1336;
constexpr LONG ERROR_INVALID_SID = 1337;
constexpr LONG ERROR_INVALID_SECURITY_DESCR = 1338;
constexpr LONG ERROR_ALLOTTED_SPACE_EXCEEDED = 1344;
