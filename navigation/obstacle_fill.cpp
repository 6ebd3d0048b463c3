// The plain fill, depth first over an explicit stack.
#include "navigation/obstacle_fill.h"

#include "navigation/cell_numbers.h"
#include "navigation/mark_clearing.h"
#include "navigation/work_counts.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

// Cells marked by the fill whose neighbours are still to be looked at; each
// marked cell is pushed once, and they lie in the interior.
std::int32_t unvisited[INTERIOR_CELLS];

}  // namespace

// Depth first, as a corridor is then followed to its end before the next is
// begun, which keeps the branches predictable (on winding obstacles breadth
// first took a third longer for the same work). A cell holding id is marked
// already, as id was nowhere before.
void fill_obstacle(std::int32_t x, std::int32_t y, std::int32_t id) {
  const std::int32_t* occupied = &occupancy_grid[0][0];  // by cell number
  const std::int32_t* marks = &mark_grid[0][0];
  write_mark(cell_number(x, y), id);
  std::int32_t count = 0;
  unvisited[count++] = cell_number(x, y);
  while (count > 0) {
    const std::int32_t cell = unvisited[--count];
    COUNT_WORK(cells_filled, 1);
    for (const std::int32_t step : SIDE_CELL_STEPS) {
      const std::int32_t side = cell + step;
      if (occupied[side] != 0 && marks[side] != id) {
        write_mark(side, id);
        unvisited[count++] = side;
      }
    }
  }
}

}  // namespace handrail
