// Clearing the marked columns of mark_grid.
#include "navigation/mark_clearing.h"

#include <cstring>

namespace handrail {

bool column_unmarked[ARENA_WIDTH];

void clear_marks() {
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    if (column_unmarked[x]) continue;
    std::memset(mark_grid[x], 0, sizeof mark_grid[x]);
    column_unmarked[x] = true;
  }
}

void marks_written_elsewhere() {
  for (bool& unmarked : column_unmarked) unmarked = false;
}

}  // namespace handrail
