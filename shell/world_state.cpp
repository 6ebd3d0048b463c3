// World state storage.
#include "shell/world_state.h"

#include <cstring>

namespace handrail {

// Gives the shared grids and agent table their storage, and zeroes a grid on request.
std::int32_t occupancy_grid[ARENA_WIDTH][ARENA_HEIGHT];
std::int32_t mark_grid[ARENA_WIDTH][ARENA_HEIGHT];
Agent agents[AGENT_COUNT + 1];

void clear_grid(std::int32_t grid[ARENA_WIDTH][ARENA_HEIGHT]) {
  // As a parameter, grid is only a pointer, so sizeof grid would not cover the 61,440 bytes.
  std::memset(grid, 0, sizeof(std::int32_t) * ARENA_WIDTH * ARENA_HEIGHT);
}

}  // namespace handrail
