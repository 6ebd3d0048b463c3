// Walls drawn into the running program as a person draws them, by a replay
// script fed through the machine's input at one cell a pass: a world's walls
// (the page's World menu) or none at all (Clear walls). Fed like any other
// input, the drawing goes into the recording and the session log, so going
// back in time and the headless replay see it as it happened.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/maps/grid_map.h"
#include "tools/replay/script.h"

namespace input {

struct WallDrawing {
  std::vector<replay::Command> commands;
  std::int32_t left_free = 0;  // walls wanted under agents, left free
  std::int32_t erased = 0;     // walls the drawing erases
};

// The drawing that makes the program's walls those of the arena-sized map,
// from the walls and agents it has now; with from_simulation, a key first
// to go to edit mode. It ends in edit mode with the buttons up.
WallDrawing drawing_to(const maps::GridMap& target, bool from_simulation);

// The drawing that erases every wall, with the right button, as fast as a
// world is drawn.
WallDrawing clearing_walls(bool from_simulation);

// The walls the program holds now, as an arena-sized map (the ring walled).
maps::GridMap walls_now();

}  // namespace input
