/*
 * Writes and removes the service's class registration under the CLSID key in Software\Classes,
 * each as one batch handed to plat::registry::write_batch. Registration first deletes the whole
 * key tree, then sets the class's default value and its LocalServer32 default value to the
 * executable path.
 */
#include "class_registration.h"

#include <vector>

#include "eventservice.h"
#include "plat/com/guid_text.h"
#include "plat/registry/batch.h"
#include "winreg.h"

namespace event_service {
namespace {

std::u16string class_key() { return u"Software\\Classes\\CLSID\\" + plat::com::format_guid(CLSID_EventService); }

// REG_SZ data as the platform stores it: the characters and their terminator.
std::vector<BYTE> sz(const std::u16string& text) {
  const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  // The length counts the terminator: a 3-character path gives (3 + 1) * 2 = 8 bytes.
  return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(char16_t));
}

}  // namespace

LONG register_server(const std::u16string& executable_path) {
  using plat::registry::Operation;
  const std::u16string key = class_key();
  // The delete comes first, so no values under the key survive a new registration.
  const Operation operations[] = {
      Operation::delete_key_tree(key),
      Operation::set_value(key, u"", REG_SZ, sz(u"Quarl Event Service")),
      Operation::set_value(key + u"\\LocalServer32", u"", REG_SZ, sz(executable_path)),
  };
  return plat::registry::write_batch(operations);
}

LONG unregister_server() {
  const plat::registry::Operation operations[] = {plat::registry::Operation::delete_key_tree(class_key())};
  return plat::registry::write_batch(operations);
}

}  // namespace event_service
