// Pictures as maps: one pixel a cell, dark opaque pixels walls. The PNG
// reader and the page (whose browser decodes the image) share this rule.
#pragma once

#include <cstdint>

#include "tools/maps/grid_map.h"

namespace maps {

// Opaque (alpha at least half) and dark (luminance 0.299 R + 0.587 G +
// 0.114 B below half).
constexpr bool is_wall_pixel(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                             std::uint8_t a) {
  return a >= 128 && 299 * r + 587 * g + 114 * b < 127'500;
}

// rgba: width x height pixels, row by row, 4 bytes each.
maps::GridMap map_from_rgba(const std::uint8_t* rgba, std::int32_t width,
                            std::int32_t height);

}  // namespace maps
