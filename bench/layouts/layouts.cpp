// The benchmark layouts.
#include "bench/layouts/layouts.h"

#include "shell/world_state.h"
#include "tests/support/arena_builders.h"

namespace bench {

using namespace handrail;

namespace {

// Builds the benchmark worlds in the global arena state and draws that state as text. Each builder
// starts from an empty arena. The tick worlds place their agents after any walls and send them off
// as the last step, while the two marking worlds consist of walls alone. arena_picture reads the
// same globals, so it shows whatever world is there when it is called.
std::int32_t magnitude(std::int32_t value) {
  return value < 0 ? -value : value;
}

// Tooth at column x: max(2, min(20, floor(183 / max(1, |x - 59|)))) cells.
std::int32_t comb_tooth_length(std::int32_t x) {
  const std::int32_t distance = magnitude(x - 59) > 1 ? magnitude(x - 59) : 1;
  // Column 3 is 56 away and gets 183 / 56 = 3 cells; column 60 is 1 away, and its 183 is cut to
  // 20.
  const std::int32_t length = 183 / distance;
  return length < 2 ? 2 : (length > 20 ? 20 : length);
}

// With t = (y - 2) / 122: x < 2 + 57 t - 3 or x > 117 - 58 t + 3, in
// integers.
bool in_comb_fan(std::int32_t x, std::int32_t y) {
  // At y = 124, t is 1 and the walls are x < 56 and x > 62, which leaves columns 56 to 62 clear of
  // the fan around the goal's ring at 58 to 60.
  return 122 * (x + 1) < 57 * (y - 2) || 122 * (x - 120) + 58 * (y - 2) > 0;
}

bool is_free(std::int32_t x, std::int32_t y) {
  return occupancy_grid[x][y] == 0;
}

}  // namespace

void build_open() {
  arena::start_empty_arena();
  for (std::int32_t k = 0; k < AGENT_COUNT; ++k) {
    // Ten columns from x = 5 to 50 and ten rows from y = 8 to 116, filled row by row.
    arena::add_agent(k + 1, 5 + 5 * (k % 10), 8 + 12 * (k / 10));
  }
  arena::send_all_agents(110, 64);
}

void build_enclosed() {
  arena::start_empty_arena();
  arena::add_wall_outline(49, 54, 69, 74);
  std::int32_t id = 0;
  // The edge of this 23 x 23 square, just outside the wall outline, holds 88 agents, and the 12 in
  // BEYOND make up the 100. The goal lies inside the outline.
  for (std::int32_t x = 48; x <= 70; ++x) {
    for (std::int32_t y = 53; y <= 75; ++y) {
      if (x == 48 || x == 70 || y == 53 || y == 75)
        arena::add_agent(++id, x, y);
    }
  }
  constexpr std::int32_t BEYOND[12][2] = {
      {55, 52}, {59, 52}, {63, 52}, {55, 76}, {59, 76}, {63, 76},
      {47, 60}, {47, 64}, {47, 68}, {71, 60}, {71, 64}, {71, 68}};
  for (const auto& cell : BEYOND) arena::add_agent(++id, cell[0], cell[1]);
  arena::send_all_agents(59, 64);
}

void build_comb() {
  constexpr std::int32_t GOAL_X = 59;
  constexpr std::int32_t GOAL_Y = 124;
  arena::start_empty_arena();
  arena::add_wall_outline(1, 1, 118, 126);
  for (std::int32_t x = GOAL_X - 1; x <= GOAL_X + 1; ++x) {
    for (std::int32_t y = GOAL_Y - 1; y <= GOAL_Y + 1; ++y) {
      // The goal cell itself stays free, with walls on all eight sides.
      if (x != GOAL_X || y != GOAL_Y) arena::add_wall(x, y);
    }
  }
  for (std::int32_t x = 3; x <= 114; x += 3) {
    for (std::int32_t i = 0; i < comb_tooth_length(x); ++i)
      arena::add_wall(x, 2 + i);
  }
  // The longest tooth ends at y = 21, so the fan starts below the teeth.
  for (std::int32_t x = 2; x <= 117; ++x) {
    for (std::int32_t y = 25; y <= 125; ++y) {
      if (in_comb_fan(x, y)) arena::add_wall(x, y);
    }
  }
  // Each agent's first leg cell is straight down (its leg is y-major), and
  // the nub there touches the tooth, so the nub, the tooth, the outline and
  // the goal's ring are one obstacle.
  std::int32_t id = 0;
  // Depths 0, 2, 4 and 6 take 38, 30, 20 and 12 agents, fewer as the shorter teeth run out. Only a
  // full count ends this loop, so a change to the teeth must still leave room for 100. Steps of 2
  // keep an agent off the nub placed above it.
  for (std::int32_t depth = 0; id < AGENT_COUNT; depth += 2) {
    for (std::int32_t x = 3; x <= 114 && id < AGENT_COUNT; x += 3) {
      const std::int32_t y = 2 + depth;
      const bool tied = occupancy_grid[x][y + 1] == WALL_CELL;
      if (tied && is_free(x + 1, y) && is_free(x + 2, y) &&
          is_free(x + 1, y + 1)) {
        arena::add_agent(++id, x + 1, y);
        arena::add_wall(x + 1, y + 1);
      }
    }
  }
  arena::send_all_agents(GOAL_X, GOAL_Y);
}

void build_full_obstacle() {
  arena::start_empty_arena();
  for (std::int32_t x = INTERIOR_MIN_X; x <= INTERIOR_MAX_X; ++x) {
    for (std::int32_t y = INTERIOR_MIN_Y; y <= INTERIOR_MAX_Y; ++y) {
      arena::add_wall(x, y);
    }
  }
}

void build_serpentine() {
  arena::start_empty_arena();
  for (std::int32_t x = 1; x <= 117; x += 2) {
    for (std::int32_t y = 2; y <= 125; ++y) arena::add_wall(x, y);
    // The last column has no neighbour to be joined to.
    if (x + 2 > 117) continue;
    // Alternating ends make one winding wall: column 1 joins column 3 at y = 1, and column 3 joins
    // column 5 at y = 126.
    const std::int32_t join_y = ((x - 1) / 2) % 2 == 0 ? 1 : 126;
    for (std::int32_t i = 0; i <= 2; ++i) arena::add_wall(x + i, join_y);
  }
}

std::string arena_picture() {
  std::string picture;
  std::int32_t walls = 0;
  std::int32_t agent_cells = 0;
  // Rows are the outer loop, so the text shows y downwards although the grid is indexed by x
  // first.
  for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
    for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
      const std::int32_t cell = occupancy_grid[x][y];
      char c = '.';
      if (cell == WALL_CELL) {
        c = '#';
        ++walls;
      } else if (cell != 0) {
        c = 'a';
        ++agent_cells;
      } else if (x == agents[1].goal_x && y == agents[1].goal_y) {
        c = 'G';
      }
      picture += c;
    }
    picture += '\n';
  }
  picture += std::to_string(walls) + " walls, " + std::to_string(agent_cells) +
             " agents\n";
  return picture;
}

}  // namespace bench
