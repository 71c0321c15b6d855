#include "connection_cache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <winreg.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "plat/registry/connections.h"

namespace plat::registry {

namespace {

struct Entry {
  std::shared_ptr<Database> database;
  dev_t device = 0;
  ino_t inode = 0;
};

struct Cache {
  std::mutex mutex;
  pid_t owner = 0;
  std::map<std::string, Entry> entries;
  // Connections inherited through fork() belong to the parent: SQLite forbids
  // using or closing them in the child, so they are parked here for good.
  std::vector<std::shared_ptr<Database>> inherited;
};

Cache& cache() {
  static Cache* instance = new Cache;  // outlives every handle closed at exit
  return *instance;
}

// A process that wrote to a machine root that is then removed would otherwise
// keep a connection per removed root.
constexpr std::size_t kMaxEntries = 8;

}  // namespace

LONG connect(const std::filesystem::path& file, bool create, std::shared_ptr<Database>& out) {
  Cache& c = cache();
  std::lock_guard<std::mutex> guard(c.mutex);
  const pid_t self = ::getpid();
  if (c.owner != self) {
    for (auto& [path, entry] : c.entries) c.inherited.push_back(std::move(entry.database));
    c.entries.clear();
    c.owner = self;
  }
  struct stat st {};
  const bool exists = ::stat(file.c_str(), &st) == 0;
  const std::string key = file.string();
  auto found = c.entries.find(key);
  if (found != c.entries.end()) {
    if (exists && found->second.device == st.st_dev && found->second.inode == st.st_ino) {
      out = found->second.database;
      return ERROR_SUCCESS;
    }
    c.entries.erase(found);
  }
  if (!exists && !create) return ERROR_FILE_NOT_FOUND;
  std::unique_ptr<Database> opened;
  if (const LONG error = Database::open(file, create, opened); error != ERROR_SUCCESS) return error;
  if (::stat(file.c_str(), &st) != 0) return ERROR_FILE_NOT_FOUND;
  if (c.entries.size() >= kMaxEntries) c.entries.erase(c.entries.begin());
  Entry entry{std::shared_ptr<Database>(std::move(opened)), st.st_dev, st.st_ino};
  out = entry.database;
  c.entries.emplace(key, std::move(entry));
  return ERROR_SUCCESS;
}

void close_cached_connections() {
  Cache& c = cache();
  std::lock_guard<std::mutex> guard(c.mutex);
  if (c.owner != ::getpid()) {
    for (auto& [path, entry] : c.entries) c.inherited.push_back(std::move(entry.database));
  }
  c.entries.clear();
}

}  // namespace plat::registry
