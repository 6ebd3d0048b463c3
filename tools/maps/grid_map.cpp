// A grid map's storage.
#include "tools/maps/grid_map.h"

#include <algorithm>

namespace maps {

GridMap::GridMap(std::int32_t width, std::int32_t height)
    : width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
             0) {}

std::int32_t GridMap::wall_count() const {
  // Counting the value 1 finds every wall, because set_wall stores nothing but 0 or 1 and cells
  // start at 0.
  return static_cast<std::int32_t>(std::count(cells_.begin(), cells_.end(), 1));
}

}  // namespace maps
