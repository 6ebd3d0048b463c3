// Pictures as maps.
#include "tools/maps/pixel_map.h"

#include <cstddef>

namespace maps {

// Builds a map of the picture's size by asking is_wall_pixel about each pixel; rows must follow
// one another without padding.
maps::GridMap map_from_rgba(const std::uint8_t* rgba, std::int32_t width,
                            std::int32_t height) {
  maps::GridMap map(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
      const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) *
                                          static_cast<std::size_t>(width) +
                                      static_cast<std::size_t>(x)) *
                                         4;
      map.set_wall(x, y, is_wall_pixel(p[0], p[1], p[2], p[3]));
    }
  }
  return map;
}

}  // namespace maps
