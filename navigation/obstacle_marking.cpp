// Obstacle marking as a fill of column spans over an explicit stack.
#include "navigation/obstacle_marking.h"

#include <initializer_list>

#include "navigation/mark_clearing.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

constexpr std::int32_t INTERIOR_CELLS = (INTERIOR_MAX_X - INTERIOR_MIN_X + 1) *
                                        (INTERIOR_MAX_Y - INTERIOR_MIN_Y + 1);
static_assert(INTERIOR_CELLS == 14868);

// Cells top..bottom of column x, all marked; their side neighbours are still
// to be looked at. The 128 cells of a column lie next to each other, so a
// span is marked and scanned as one run of memory. A span found beside
// another, its parent, need not look at the parent's rows of the parent's
// column again: the parent holds them, all marked.
struct Span {
  std::int32_t x;
  std::int32_t top;
  std::int32_t bottom;
  std::int32_t parent_x;  // x itself for the start span, which has none
  std::int32_t parent_top;
  std::int32_t parent_bottom;
};

// A span is pushed in the same moment it is marked, and spans never share a
// cell, so the stack never holds more spans than the marked set has cells,
// which lie in the interior. Thin winding obstacles cost storage, never call
// depth.
Span pending[INTERIOR_CELLS];

bool is_occupied(std::int32_t x, std::int32_t y) {
  return occupancy_grid[x][y] != 0;
}

// Marks the cells of column x from (x, y) up and down to the last occupied
// one before a free cell; (x, y) itself is marked whether free or not.
Span mark_span(std::int32_t x, std::int32_t y, std::int32_t id,
               const Span& parent) {
  // Four cells a test while all four are occupied (the border ring, free,
  // stops the last tests inside the column), then cell by cell.
  const std::int32_t* cells = occupancy_grid[x];
  std::int32_t top = y;
  while (top >= 4 && ((cells[top - 1] != 0) & (cells[top - 2] != 0) &
                      (cells[top - 3] != 0) & (cells[top - 4] != 0))) {
    top -= 4;
  }
  while (cells[top - 1] != 0) --top;
  std::int32_t bottom = y;
  while (bottom < ARENA_HEIGHT - 4 &&
         ((cells[bottom + 1] != 0) & (cells[bottom + 2] != 0) &
          (cells[bottom + 3] != 0) & (cells[bottom + 4] != 0))) {
    bottom += 4;
  }
  while (cells[bottom + 1] != 0) ++bottom;
  for (std::int32_t row = top; row <= bottom; ++row) mark_grid[x][row] = id;
  column_unmarked[x] = false;
  return Span{x, top, bottom, parent.x, parent.top, parent.bottom};
}

// Marks and pushes every span of column side_x that holds no mark yet and
// touches the rows first..last beside span; returns the new stack size.
std::int32_t mark_beside(const Span& span, std::int32_t side_x,
                         std::int32_t first, std::int32_t last, std::int32_t id,
                         std::int32_t count) {
  for (std::int32_t row = first; row <= last; ++row) {
    if (is_occupied(side_x, row) && mark_grid[side_x][row] != id) {
      pending[count] = mark_span(side_x, row, id, span);
      row = pending[count++].bottom;  // the rest of that span is marked now
    }
  }
  return count;
}

}  // namespace

void mark_obstacle(std::int32_t x, std::int32_t y, std::int32_t id) {
  // Every marked cell but a free start cell lies in a span that ends at free
  // cells, so an occupied cell without the mark lies in no marked span yet.
  const Span no_parent{x, y, y, x, y, y};
  std::int32_t count = 0;
  pending[count++] = mark_span(x, y, id, no_parent);
  while (count > 0) {
    const Span span = pending[--count];
    for (const std::int32_t side_x : {span.x - 1, span.x + 1}) {
      if (side_x != span.parent_x) {
        count = mark_beside(span, side_x, span.top, span.bottom, id, count);
        continue;
      }
      count =
          mark_beside(span, side_x, span.top, span.parent_top - 1, id, count);
      count = mark_beside(span, side_x, span.parent_bottom + 1, span.bottom, id,
                          count);
    }
  }
}

}  // namespace handrail
