// The kept group: cells that wait to join it, and the ring test for a
// member that leaves.
#include "navigation/kept_group.h"

#include "navigation/cache_limits.h"
#include "navigation/cell_numbers.h"
#include "navigation/group_search.h"
#include "navigation/wall_pieces.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

bool is_agent(std::int32_t value) { return value != 0 && value != WALL_CELL; }

// Cells taken since the group's last use: with them joined, every occupied
// cell beside a member is a member.
std::int32_t taken_cell[MOST_TAKEN_CELLS_WAITING];
std::int32_t taken_count = 0;

bool beside_group(std::int32_t x, std::int32_t y) {
  for (const DirectionStep& side : SIDE_STEPS) {
    const std::int32_t nx = x + side.dx;
    const std::int32_t ny = y + side.dy;
    if (occupancy_grid[nx][ny] != 0 && in_group(nx, ny)) return true;
  }
  return false;
}

// Joins to the kept group what the cells taken since its last use join to
// it. Every occupied cell beside a member is one of them or is reached
// from one, so the group is whole again afterwards.
bool join_taken_cells() {
  for (std::int32_t i = 0; i < taken_count; ++i) {
    const std::int32_t x = column_of(taken_cell[i]);
    const std::int32_t y = row_of(taken_cell[i]);
    if (is_agent(occupancy_grid[x][y]) && !in_group(x, y) &&
        beside_group(x, y)) {
      if (!join_to_group(x, y)) return false;
    }
  }
  taken_count = 0;
  return true;
}

// Whether the kept group stays joined without its member (x, y), just
// freed, as far as its ring of eight neighbours tells: its side
// neighbours in the group are joined when they lie on one unbroken run of
// occupied cells round the ring, or when every such run holds a wall of
// one piece, which stays whole. Anything else may split the group, and the
// next marking searches afresh.
bool stays_joined_without(std::int32_t x, std::int32_t y) {
  std::int32_t ring = 0;  // bit d: the neighbour in direction code d
  for (std::int32_t d = 0; d < 8; ++d) {
    if (occupancy_grid[x + DIRECTION_STEP[d].dx][y + DIRECTION_STEP[d].dy] !=
        0) {
      ring |= 1 << d;
    }
  }
  if (ring == 0xFF) return true;
  std::int32_t start = 0;  // a free cell, so every run ends before wrapping
  while ((ring & (1 << start)) != 0) ++start;
  std::int32_t side_runs = 0;
  std::int32_t anchored_runs = 0;  // side runs holding a wall of `piece`
  std::int32_t piece = NO_PIECE;
  bool run_has_side = false;
  bool run_anchored = false;
  for (std::int32_t i = 1; i <= 8; ++i) {
    const std::int32_t d = (start + i) % 8;
    if ((ring & (1 << d)) == 0) {
      if (run_has_side) {
        ++side_runs;
        if (run_anchored) ++anchored_runs;
      }
      run_has_side = false;
      run_anchored = false;
      continue;
    }
    const std::int32_t nx = x + DIRECTION_STEP[d].dx;
    const std::int32_t ny = y + DIRECTION_STEP[d].dy;
    run_has_side = run_has_side || d % 2 == 0;  // even codes are sides
    if (occupancy_grid[nx][ny] == WALL_CELL && in_group(nx, ny)) {
      const std::int32_t wall_piece = piece_label[nx][ny] - tick_first_label;
      if (piece == NO_PIECE) piece = wall_piece;
      run_anchored = run_anchored || wall_piece == piece;
    }
  }
  return side_runs <= 1 || anchored_runs == side_runs;
}

}  // namespace

bool group_kept = false;

bool find_group_and_keep(std::int32_t x, std::int32_t y) {
  if (group_kept && in_group(x, y)) {
    group_kept = join_taken_cells();
  } else {
    taken_count = 0;
    group_kept = find_group(x, y);
  }
  return group_kept;
}

void drop_kept_group() {
  group_kept = false;
  taken_count = 0;
}

void update_group_for_freed_cell(std::int32_t x, std::int32_t y) {
  if (!in_group(x, y)) return;
  if (stays_joined_without(x, y)) {
    leave_group(x, y);
  } else {
    group_kept = false;
  }
}

void update_group_for_taken_cell(std::int32_t x, std::int32_t y) {
  if (taken_count == MOST_TAKEN_CELLS_WAITING) {
    group_kept = false;
    return;
  }
  taken_cell[taken_count++] = cell_number(x, y);
}

}  // namespace handrail
