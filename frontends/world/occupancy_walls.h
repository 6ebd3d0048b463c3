// The walls the program holds, as an arena map.
#pragma once

#include "harness/world_snapshot.h"
#include "maps/grid_map.h"

namespace world {

// An arena-sized map, the ring walled, with a wall wherever the occupancy
// grid holds one; agents are not walls.
maps::GridMap walls_of(const harness::Grid& occupancy);

}  // namespace world
