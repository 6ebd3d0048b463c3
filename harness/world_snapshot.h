// A read-only copy of the world state, taken between passes: what the
// inspector, the dumps and the worlds' tools show of the program is read
// from such a copy, never from the live tables. The world's sizes and codes
// are repeated here so that front ends need no header of the program; the
// snapshot's source checks every one against the program's own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace harness {

constexpr std::int32_t ARENA_WIDTH = 120;   // columns, x 0..119
constexpr std::int32_t ARENA_HEIGHT = 128;  // rows, y 0..127
constexpr std::int32_t AGENT_COUNT = 100;   // agent ids are 1..100
constexpr std::int32_t WALL_CELL = 32767;   // occupancy value of a wall

// The interior, inside the border ring.
constexpr std::int32_t INTERIOR_MIN_X = 1;
constexpr std::int32_t INTERIOR_MAX_X = ARENA_WIDTH - 2;
constexpr std::int32_t INTERIOR_MIN_Y = 1;
constexpr std::int32_t INTERIOR_MAX_Y = ARENA_HEIGHT - 2;

// Palette indices the program draws the arena in.
constexpr std::int32_t COLOUR_EMPTY = 0;
constexpr std::int32_t COLOUR_WALL = 3;
constexpr std::int32_t COLOUR_AGENT = 4;
constexpr std::int32_t COLOUR_FRAME = 8;

// Agent::follow.
constexpr std::int32_t FOLLOW_NONE = 0;
constexpr std::int32_t FOLLOW_LEFT = 1;
constexpr std::int32_t FOLLOW_RIGHT = 2;

constexpr std::int32_t PROBE_LIMIT = 500;  // most wall steps of one probe
constexpr std::int32_t NO_ROUTE = 32767;   // a probe's count: no way round
// Simulation mode moves the agents one step every this many passes.
constexpr std::int32_t TICK_DIVIDER = 5;

// One agent's record, field for field as the program keeps it.
struct Agent {
  std::int32_t x;  // current cell; 0 when not in play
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

using Grid = std::array<std::int32_t, ARENA_WIDTH * ARENA_HEIGHT>;
using AgentTable = std::array<Agent, AGENT_COUNT + 1>;  // [0] unused

struct WorldSnapshot {
  Grid occupancy{};  // [x][y] flattened: x * ARENA_HEIGHT + y
  Grid marks{};      // the mark grid as the last movement tick left it
  AgentTable agents{};

  std::int32_t occupancy_at(std::int32_t x, std::int32_t y) const {
    return occupancy[index(x, y)];
  }
  std::int32_t mark_at(std::int32_t x, std::int32_t y) const {
    return marks[index(x, y)];
  }
  static std::size_t index(std::int32_t x, std::int32_t y) {
    return static_cast<std::size_t>(x) * ARENA_HEIGHT +
           static_cast<std::size_t>(y);
  }
};

// Copies the grids and the agent table. Call only between passes (from a
// front end's turn at a check for a key); it reads, never writes.
WorldSnapshot take_snapshot();
void take_snapshot(WorldSnapshot& into);

// The record as the simulation mode's retarget leaves it: a fresh straight
// leg from the agent's own cell to (goal_x, goal_y), by the program's rule.
Agent retargeted(const Agent& agent, std::int32_t goal_x, std::int32_t goal_y);

// The agent table alone: what the tracker compares from pass to pass.
void copy_agents(AgentTable& into);
// The occupancy grid alone: with the agent table, what a tick starts from.
void copy_occupancy(Grid& into);

// The mouse as the program last read it through its driver (not the
// physical mouse): what its edit and simulation modes act on.
struct ProgramMouse {
  bool driver_present = false;
  std::int32_t x = 0;  // pixel column
  std::int32_t y = 0;
  bool left = false;
};
ProgramMouse program_mouse();

}  // namespace harness
