#include <atomic>

#include "Trv.h"
#include "plat/toolkit/visual_style.h"

namespace plat::toolkit {

namespace {
// The toolkit's one process-wide setting, as the switch's API requires.
std::atomic<bool> g_luna{true};
}  // namespace

VisualStyle current_style() { return g_luna.load() ? VisualStyle::Luna : VisualStyle::Flat; }

}  // namespace plat::toolkit

bool TarvelAPI::EnableLuna(bool enable) { return plat::toolkit::g_luna.exchange(enable); }

bool TarvelAPI::IsLunaEnabled() { return plat::toolkit::g_luna.load(); }
