// The program's walls as a map.
#include "tools/maps/occupancy_walls.h"

#include "tools/maps/arena.h"

namespace maps {

// Copies walls from the harness's occupancy grid onto an empty arena; both use the same x and y,
// so their sizes must agree.
static_assert(ARENA_WIDTH == harness::ARENA_WIDTH);
static_assert(ARENA_HEIGHT == harness::ARENA_HEIGHT);

maps::GridMap walls_of(const harness::Grid& occupancy) {
  maps::GridMap arena = empty_arena();
  // Interior cells start at 1, leaving the ring as empty_arena made it.
  for (std::int32_t x = 1; x <= INTERIOR_WIDTH; ++x) {
    for (std::int32_t y = 1; y <= INTERIOR_HEIGHT; ++y) {
      arena.set_wall(
          x, y,
          occupancy[harness::WorldSnapshot::index(x, y)] == harness::WALL_CELL);
    }
  }
  return arena;
}

}  // namespace maps
