// Clearing the marked box of mark_grid.
#include "navigation/mark_clearing.h"

#include <cstring>

namespace handrail {
namespace {

constexpr MarkedBox WHOLE_GRID{0, ARENA_WIDTH - 1, 0, ARENA_HEIGHT - 1};
constexpr MarkedBox NOTHING_MARKED{ARENA_WIDTH, -1, ARENA_HEIGHT, -1};

}  // namespace

MarkedBox marked_box = WHOLE_GRID;

void clear_marks() {
  const MarkedBox box = marked_box;
  if (box.min_x <= box.max_x) {
    const std::size_t bytes =
        static_cast<std::size_t>(box.max_y - box.min_y + 1) *
        sizeof mark_grid[0][0];
    for (std::int32_t x = box.min_x; x <= box.max_x; ++x) {
      std::memset(&mark_grid[x][box.min_y], 0, bytes);
    }
  }
  marked_box = NOTHING_MARKED;
}

void marks_written_elsewhere() { marked_box = WHOLE_GRID; }

}  // namespace handrail
