// Copies of the world state, and the check that the snapshot's picture of
// the world is the program's.
#include "harness/world_snapshot.h"

#include <cstring>

#include "devices/mouse.h"
#include "navigation/detour_probe.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"

namespace harness {

// The header's constants are repeated by hand, so a value changed on one side alone stops the
// build here. A stale ARENA_HEIGHT, for one, would make WorldSnapshot::index look up the wrong
// cells.
static_assert(ARENA_WIDTH == handrail::ARENA_WIDTH);
static_assert(ARENA_HEIGHT == handrail::ARENA_HEIGHT);
static_assert(AGENT_COUNT == handrail::AGENT_COUNT);
static_assert(WALL_CELL == handrail::WALL_CELL);
static_assert(INTERIOR_MIN_X == handrail::INTERIOR_MIN_X);
static_assert(INTERIOR_MAX_X == handrail::INTERIOR_MAX_X);
static_assert(INTERIOR_MIN_Y == handrail::INTERIOR_MIN_Y);
static_assert(INTERIOR_MAX_Y == handrail::INTERIOR_MAX_Y);
static_assert(COLOUR_EMPTY == handrail::COLOUR_EMPTY);
static_assert(COLOUR_WALL == handrail::COLOUR_WALL);
static_assert(COLOUR_AGENT == handrail::COLOUR_AGENT);
static_assert(COLOUR_FRAME == handrail::COLOUR_FRAME);
static_assert(FOLLOW_NONE == handrail::FOLLOW_NONE);
static_assert(FOLLOW_LEFT == handrail::FOLLOW_LEFT);
static_assert(FOLLOW_RIGHT == handrail::FOLLOW_RIGHT);
static_assert(PROBE_LIMIT == handrail::PROBE_LIMIT);
static_assert(NO_ROUTE == handrail::NO_ROUTE);
static_assert(TICK_DIVIDER == handrail::TICK_DIVIDER);

// The agent record is copied as bytes, so every field must sit where the
// program's does.
static_assert(sizeof(Agent) == sizeof(handrail::Agent));
// Equal sizes alone would let two fields trade places unnoticed, as all are 32-bit; comparing
// offsets by name catches that. A field added to the record needs its own line below.
#define HARNESS_SAME_FIELD(field) \
  static_assert(offsetof(Agent, field) == offsetof(handrail::Agent, field))
HARNESS_SAME_FIELD(x);
HARNESS_SAME_FIELD(y);
HARNESS_SAME_FIELD(leg_x);
HARNESS_SAME_FIELD(leg_y);
HARNESS_SAME_FIELD(goal_x);
HARNESS_SAME_FIELD(goal_y);
HARNESS_SAME_FIELD(wall_x);
HARNESS_SAME_FIELD(wall_y);
HARNESS_SAME_FIELD(heading);
HARNESS_SAME_FIELD(follow);
HARNESS_SAME_FIELD(leg_steps);
#undef HARNESS_SAME_FIELD

// The copies below take their byte count from the program's tables, so these keep them within the
// snapshot's arrays: 120 * 128 * 4 = 61440 bytes for a grid.
static_assert(sizeof(Grid) == sizeof handrail::occupancy_grid);
static_assert(sizeof(Grid) == sizeof handrail::mark_grid);
static_assert(sizeof(AgentTable) == sizeof handrail::agents);

// Overwrites all three tables in place, so a caller can reuse one snapshot and choose where its
// roughly 124 KB live.
void take_snapshot(WorldSnapshot& into) {
  copy_occupancy(into.occupancy);
  std::memcpy(into.marks.data(), handrail::mark_grid,
              sizeof handrail::mark_grid);
  copy_agents(into.agents);
}

WorldSnapshot take_snapshot() {
  WorldSnapshot snapshot;
  take_snapshot(snapshot);
  return snapshot;
}

void copy_occupancy(Grid& into) {
  std::memcpy(into.data(), handrail::occupancy_grid,
              sizeof handrail::occupancy_grid);
}

// Slot 0 is copied too, so an agent's id indexes the copy directly.
void copy_agents(AgentTable& into) {
  std::memcpy(into.data(), handrail::agents, sizeof handrail::agents);
}

// The program's rule takes its own record type, so the bytes go into a local record and back; the
// caller's agent is left unchanged.
Agent retargeted(const Agent& agent, std::int32_t goal_x, std::int32_t goal_y) {
  handrail::Agent record{};
  std::memcpy(&record, &agent, sizeof record);
  handrail::start_fresh_leg(record, goal_x, goal_y);
  Agent result{};
  std::memcpy(&result, &record, sizeof result);
  return result;
}

// The values follow ProgramMouse's field order, and any nonzero mouse_left counts as pressed.
ProgramMouse program_mouse() {
  return {handrail::mouse_driver_present, handrail::mouse_x, handrail::mouse_y,
          handrail::mouse_left != 0};
}

}  // namespace harness
