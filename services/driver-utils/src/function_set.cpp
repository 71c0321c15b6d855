/*
 * Answers presence by opening the functions key under the local-machine hive and reading the value
 * named by the function's decimal number.
 */
#include <winreg.h>

#include <string>

#include "driver_utils/function_set.h"

namespace driver_utils {

bool is_function_present(WORD function) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFunctionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  std::string digits = std::to_string(function);
  // The digits are ASCII, so widening each char gives the UTF-16 value name; 327 becomes u"327".
  std::u16string name(digits.begin(), digits.end());
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof value;
  LONG status = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value && value != 0;
}

}  // namespace driver_utils
