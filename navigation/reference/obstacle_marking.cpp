// Obstacle marking as a flood fill over an explicit stack of cells.
#include "navigation/reference/obstacle_marking.h"

#include "navigation/cell_numbers.h"
#include "shell/world_state.h"

namespace handrail::reference {
namespace {

struct Cell {
  std::int32_t x;
  std::int32_t y;
};

// A cell is pushed in the same moment it is marked, so each marked cell is
// pushed once and the stack never holds more than the marked set, which lies
// in the interior. Thin winding obstacles cost storage, never call depth.
Cell pending[INTERIOR_CELLS];

constexpr Cell NEIGHBOURS[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

}  // namespace

void mark_obstacle(std::int32_t x, std::int32_t y, std::int32_t id) {
  std::int32_t count = 0;
  mark_grid[x][y] = id;
  pending[count++] = Cell{x, y};
  while (count > 0) {
    const Cell cell = pending[--count];
    for (const Cell& offset : NEIGHBOURS) {
      const std::int32_t nx = cell.x + offset.x;
      const std::int32_t ny = cell.y + offset.y;
      if (occupancy_grid[nx][ny] != 0 && mark_grid[nx][ny] != id) {
        mark_grid[nx][ny] = id;
        pending[count++] = Cell{nx, ny};
      }
    }
  }
}

}  // namespace handrail::reference
