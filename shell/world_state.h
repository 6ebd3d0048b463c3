// World state: the grids, the agent table and the values every part of the
// program shares. All of it is global, fixed in size and zero at start.
#pragma once

#include <cstddef>
#include <cstdint>

namespace handrail {

constexpr std::int32_t ARENA_WIDTH = 120;   // columns, x 0..119
constexpr std::int32_t ARENA_HEIGHT = 128;  // rows, y 0..127
constexpr std::int32_t AGENT_COUNT = 100;   // agent ids are 1..100
constexpr std::int32_t WALL_CELL = 32767;   // occupancy value of a wall

// The interior holds every wall, agent and goal; the ring around it stays 0.
constexpr std::int32_t INTERIOR_MIN_X = 1;
constexpr std::int32_t INTERIOR_MAX_X = ARENA_WIDTH - 2;
constexpr std::int32_t INTERIOR_MIN_Y = 1;
constexpr std::int32_t INTERIOR_MAX_Y = ARENA_HEIGHT - 2;

// Palette indices of the default 256-colour palette.
constexpr std::int32_t COLOUR_EMPTY = 0;  // black
constexpr std::int32_t COLOUR_WALL = 3;   // cyan
constexpr std::int32_t COLOUR_AGENT = 4;  // red
constexpr std::int32_t COLOUR_FRAME = 8;  // dark grey

// Values of Agent::follow: travelling a straight leg, or walking around an
// obstacle kept on the counter-clockwise (left) or clockwise (right) side.
constexpr std::int32_t FOLLOW_NONE = 0;
constexpr std::int32_t FOLLOW_LEFT = 1;
constexpr std::int32_t FOLLOW_RIGHT = 2;

// One agent. The field order is fixed: dumps and tests rely on it.
struct Agent {
  std::int32_t x;  // current cell
  std::int32_t y;
  std::int32_t leg_x;  // where the current straight leg began
  std::int32_t leg_y;
  std::int32_t goal_x;  // the goal; equal to (x, y) when at rest
  std::int32_t goal_y;
  std::int32_t wall_x;  // obstacle cell kept at hand while following
  std::int32_t wall_y;
  std::int32_t heading;    // direction code of the last wall-following move
  std::int32_t follow;     // FOLLOW_NONE, FOLLOW_LEFT or FOLLOW_RIGHT
  std::int32_t leg_steps;  // steps taken so far along the current leg
};
static_assert(sizeof(Agent) == 11 * sizeof(std::int32_t));
static_assert(offsetof(Agent, goal_x) == 4 * sizeof(std::int32_t));
static_assert(offsetof(Agent, leg_steps) == 10 * sizeof(std::int32_t));

// Indexed [x][y]: the 128 cells of one column lie next to each other.
// Occupancy: 0 free, 1..100 an agent's id, WALL_CELL a wall.
extern std::int32_t occupancy_grid[ARENA_WIDTH][ARENA_HEIGHT];
// Marks: 0 or the id of the agent whose obstacle marking covered the cell
// last since the grid was cleared at the start of the movement tick.
extern std::int32_t mark_grid[ARENA_WIDTH][ARENA_HEIGHT];
// Record 0 is never used; records 1..100 are agents 1..100.
extern Agent agents[AGENT_COUNT + 1];

// Direction codes 0..7, clockwise on screen from "up"; y grows downward.
struct DirectionStep {
  std::int32_t dx;
  std::int32_t dy;
};
inline constexpr DirectionStep DIRECTION_STEP[8] = {
    {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
};
// Direction code of the unit move (dx, dy) at index (dy + 1) * 3 + (dx + 1);
// the centre, no move, is -1.
inline constexpr std::int32_t DIRECTION_OF_DELTA[9] = {
    7, 0,  1,  //
    6, -1, 2,  //
    5, 4,  3,
};

inline constexpr bool is_interior(std::int32_t x, std::int32_t y) {
  return x >= INTERIOR_MIN_X && x <= INTERIOR_MAX_X && y >= INTERIOR_MIN_Y &&
         y <= INTERIOR_MAX_Y;
}

// Sets all 15,360 cells of a grid to 0 in one fill.
void clear_grid(std::int32_t grid[ARENA_WIDTH][ARENA_HEIGHT]);

}  // namespace handrail
