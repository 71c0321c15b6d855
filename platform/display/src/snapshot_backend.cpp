#include <algorithm>
#include <cstdlib>

#include "plat/display/png.h"
#include "plat/display/snapshot.h"

namespace plat::display {

SnapshotBackend::SnapshotBackend(std::unique_ptr<HeadlessBackend> display, std::filesystem::path png)
    : display_(std::move(display)), png_(std::move(png)) {}

// The newest shown window with a presented frame: a dialog's message box or
// tooltip would come after the dialog, but at the first idle moment of a
// modal dialog that is the dialog itself.
WindowId SnapshotBackend::ready_window() const {
  for (auto it = presented_.rbegin(); it != presented_.rend(); ++it) {
    const auto state = display_->state(*it);
    if (state && state->visible) return *it;
  }
  return 0;
}

bool SnapshotBackend::wait(int timeout_ms) {
  // A wait that may block means the window system has nothing left to do:
  // all paint messages have been handled and the frame presented.
  if (!taken_ && timeout_ms != 0) {
    if (const WindowId window = ready_window()) {
      taken_ = true;
      display_->write_png(window, png_);
      display_->inject(Event{.kind = EventKind::Close, .window = window});
    }
  }
  return display_->wait(timeout_ms);
}

void SnapshotBackend::present(WindowId window, const gdi::Surface& surface, RECT area) {
  display_->present(window, surface, area);
  if (std::find(presented_.begin(), presented_.end(), window) == presented_.end()) presented_.push_back(window);
}

void SnapshotBackend::destroy(WindowId window) {
  std::erase(presented_, window);
  display_->destroy(window);
}

WindowId SnapshotBackend::create(const ToplevelParams& params) { return display_->create(params); }
void SnapshotBackend::set_title(WindowId window, std::u16string_view title) { display_->set_title(window, title); }
void SnapshotBackend::set_icons(WindowId window, std::span<const IconImage> icons) {
  display_->set_icons(window, icons);
}
void SnapshotBackend::resize(WindowId window, int width, int height) { display_->resize(window, width, height); }
void SnapshotBackend::show(WindowId window, bool visible) { display_->show(window, visible); }
std::optional<Event> SnapshotBackend::next() { return display_->next(); }
std::vector<ForeignWindow> SnapshotBackend::toplevels() { return display_->toplevels(); }
bool SnapshotBackend::activate(std::uint64_t native) { return display_->activate(native); }
std::uint64_t SnapshotBackend::native_id(WindowId window) { return display_->native_id(window); }

std::unique_ptr<Backend> snapshot_backend_from_environment() {
  const char* png = std::getenv("SNAPSHOT_PNG");
  if (png == nullptr || *png == '\0') return nullptr;
  return std::make_unique<SnapshotBackend>(std::make_unique<HeadlessBackend>(), png);
}

}  // namespace plat::display
