// The process's X error handler. Requests about windows of other processes may
// meet windows that are already gone; Xlib's default handler would end the
// process for that. Errors are counted instead, so that a caller that synced
// on a request can tell whether it failed.
#pragma once

namespace plat::display::x11 {

void install_error_handler();
unsigned long error_count();

}  // namespace plat::display::x11
