// Surfaces as PNG images (8-bit RGB): the headless display's frames, the run
// command's snapshot and the pixel checks of tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "plat/gdi/surface.h"

namespace plat::display {

// Empty on failure (an empty surface has no PNG form).
std::vector<std::uint8_t> encode_png(const gdi::Surface& surface);
// Any PNG libpng reads, converted to 8-bit RGB (transparency composed onto
// white); nothing for malformed data or images too large to hold.
std::optional<gdi::Surface> decode_png(std::span<const std::uint8_t> bytes);

bool write_png(const gdi::Surface& surface, const std::filesystem::path& path);
std::optional<gdi::Surface> read_png(const std::filesystem::path& path);

}  // namespace plat::display
