// The process keeps one database connection per machine root it has used, so
// that opening a key costs a lookup, not a database open.
#pragma once

namespace plat::registry {

// Closes every cached connection; the next call opens afresh. For tools and
// benchmarks that want to start from a cold process state. Handles stay valid.
void close_cached_connections();

}  // namespace plat::registry
