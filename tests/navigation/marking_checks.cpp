// The markings' checks.
#include "marking_checks.h"

#include <vector>

#include "navigation/mark_clearing.h"
#include "navigation/shared_marking.h"
#include "shell/world_state.h"

namespace marking_checks {

using namespace handrail;

CellSet cells_marked_with(std::int32_t id) {
  CellSet cells;
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      if (mark_grid[x][y] == id) cells.insert({x, y});
    }
  }
  return cells;
}

CellSet plain_group(std::int32_t x, std::int32_t y) {
  CellSet group{{x, y}};
  std::vector<std::pair<std::int32_t, std::int32_t>> queue{{x, y}};
  for (std::size_t i = 0; i < queue.size(); ++i) {
    // A copy, not a reference: the push_back below can move the queue's storage, which is also why
    // the loop goes by index.
    const auto [cx, cy] = queue[i];
    const std::pair<std::int32_t, std::int32_t> sides[] = {
        {cx, cy - 1}, {cx + 1, cy}, {cx, cy + 1}, {cx - 1, cy}};
    for (const auto& side : sides) {
      // insert reports true just for a new cell, so each is queued once and the fill ends. Bounds
      // are not checked: the grid's outermost cells must be free.
      if (occupancy_grid[side.first][side.second] != 0 &&
          group.insert(side).second) {
        queue.push_back(side);
      }
    }
  }
  return group;
}

bool marked_columns_flagged() {
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    // The check goes one way: a column flagged as marked may be empty, but an unmarked one must be
    // all zero.
    if (!column_unmarked[x]) continue;
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      if (mark_grid[x][y] != 0) return false;
    }
  }
  return true;
}

void move_agent_cell(std::int32_t from_x, std::int32_t from_y,
                     std::int32_t to_x, std::int32_t to_y, std::int32_t id) {
  // Freeing first means that a move onto the same cell still ends with id in it.
  occupancy_grid[from_x][from_y] = 0;
  shared_marking_cell_freed(from_x, from_y);
  occupancy_grid[to_x][to_y] = id;
  shared_marking_cell_taken(to_x, to_y);
}

}  // namespace marking_checks
