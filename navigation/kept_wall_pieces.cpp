// Kept wall pieces: the walls' snapshot and the check against it.
#include "navigation/kept_wall_pieces.h"

#include "navigation/cache_limits.h"
#include "navigation/wall_pieces.h"
#include "shell/world_state.h"

namespace handrail {
namespace {

// Where the walls were (1 for a wall) when the numbering that started at
// kept_first_label was kept.
std::int32_t wall_snapshot[ARENA_WIDTH][ARENA_HEIGHT];
bool snapshot_taken = false;
std::int32_t kept_first_label = 1;

// Whether the walls are those the kept pieces were numbered on, and every
// agent's id in the grid is where its record says: the grid is read whole
// in a loop the compiler does several cells at a time.
bool walls_as_kept() {
  const std::int32_t* cells = &occupancy_grid[0][0];
  const std::int32_t* kept = &wall_snapshot[0][0];
  std::int32_t differs = 0;
  std::int32_t agents_in_grid = 0;
  for (std::int32_t i = 0; i < ARENA_WIDTH * ARENA_HEIGHT; ++i) {
    const std::int32_t wall = cells[i] == WALL_CELL;
    differs |= wall ^ kept[i];
    agents_in_grid += (cells[i] != 0) & (wall ^ 1);
  }
  if (differs != 0) return false;
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    agents_in_grid -= occupancy_grid[agents[id].x][agents[id].y] == id;
  }
  return agents_in_grid == 0;
}

}  // namespace

bool kept_pieces_check_pending = false;

bool kept_pieces_begin_tick(bool worth_keeping) {
  kept_pieces_check_pending = worth_keeping && snapshot_taken;
  return kept_pieces_check_pending;
}

bool kept_pieces_serve() {
  kept_pieces_check_pending = false;
  if (!walls_as_kept()) return false;
  tick_first_label = kept_first_label;
  serve_pieces_again();
  return true;
}

void forget_kept_pieces() { snapshot_taken = false; }

void keep_pieces_if_worth(std::int32_t cells_listed) {
  if (snapshot_taken || cells_listed < CELLS_NUMBERED_WORTH_A_SNAPSHOT) return;
  const std::int32_t* cells = &occupancy_grid[0][0];
  std::int32_t* kept = &wall_snapshot[0][0];
  for (std::int32_t i = 0; i < ARENA_WIDTH * ARENA_HEIGHT; ++i) {
    kept[i] = cells[i] == WALL_CELL;
  }
  kept_first_label = tick_first_label;
  snapshot_taken = true;
}

}  // namespace handrail
