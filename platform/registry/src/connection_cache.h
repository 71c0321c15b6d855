// The process's connections, one per database file, reopened when the file was
// replaced and never carried across fork().
#pragma once

#include <windef.h>

#include <filesystem>
#include <memory>

#include "database.h"

namespace plat::registry {

// With `create` a missing database is created; without, a missing database is
// ERROR_FILE_NOT_FOUND.
LONG connect(const std::filesystem::path& file, bool create, std::shared_ptr<Database>& out);

}  // namespace plat::registry
