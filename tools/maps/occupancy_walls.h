// The walls the program holds, as an arena map.
#pragma once

#include "harness/world_snapshot.h"
#include "tools/maps/grid_map.h"

namespace maps {

// An arena-sized map, the ring walled, with a wall wherever the occupancy
// grid holds one; agents are not walls.
maps::GridMap walls_of(const harness::Grid& occupancy);

}  // namespace maps
