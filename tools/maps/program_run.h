// What handrail-world asks of the program itself, run headless.
#pragma once

#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "tools/maps/arena.h"
#include "tools/maps/grid_map.h"

namespace maps {

// The cells the 100 agents stand on right after start-up: the same on
// every run.
std::vector<Cell> agent_start_cells();

struct SavedWalls {
  int status = 2;                      // the runner's exit status
  std::optional<maps::GridMap> walls;  // arena-sized, the ring walled
};

// Runs the replay script headless (its dumps are dropped, its errors go to
// err as the runner gives them) and takes the walls the arena showed at the
// last check while the program was in graphics mode. No walls when the
// script was refused or the program never showed the arena.
SavedWalls walls_after_script(std::istream& script, std::string_view name,
                              std::ostream& err);

}  // namespace maps
