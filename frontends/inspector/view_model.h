// What the inspector shows about the agents, as plain functions of a
// snapshot: each agent's state, the counts per state, what one agent's step
// did in a tick, and the cells to draw for a chosen agent.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "harness/world_snapshot.h"

namespace inspector {

// The four states of an agent. At rest is read from the cell and the goal
// alone, whatever the other fields hold; otherwise the follow mode decides.
enum class AgentState : std::uint8_t {
  at_rest,
  on_leg,
  following_left,
  following_right
};
constexpr std::size_t AGENT_STATE_COUNT = 4;

AgentState classify_agent(const harness::Agent& agent);
std::string_view state_name(AgentState state);

// Agents 1..100 per state, indexed by the state's value.
using StateCounts = std::array<std::int32_t, AGENT_STATE_COUNT>;
StateCounts count_states(const harness::AgentTable& agents);

// What one agent's step did in a movement tick, told from its record as the
// step found it and as the step left it. Among the ways the step can leave
// an agent unmoved, these can be told apart: on a leg, a kept goal means
// both probes failed (no_route) and a goal moved onto its own cell means it
// gave up; while following, a kept goal means it left the wall for a new
// leg, but whether because the line to the goal became clear or because no
// wall step was found the records do not say, so both are new_leg.
enum class StepOutcome : std::uint8_t {
  resting,       // at rest: the step did nothing
  moved,         // one cell along the leg, not yet on the goal
  arrived,       // one cell along the leg, onto the goal
  detour_left,   // blocked; the left probe won and its first step was taken
  detour_right,  // blocked; the right probe won (or tied) and stepped
  followed,      // one wall step on the same side
  gave_up,       // goal in the obstacle, or a wall step off the interior
  no_route,      // blocked; neither probe found a way, goal kept
  new_leg        // stopped following; a straight leg from here, goal kept
};
constexpr std::size_t STEP_OUTCOME_COUNT = 9;

// start: the record when the agent's step began (after any retarget of the
// same pass); after: the record when the tick had ended.
StepOutcome classify_step(const harness::Agent& start,
                          const harness::Agent& after);
std::string_view outcome_name(StepOutcome outcome);

struct Cell {
  std::int32_t x;
  std::int32_t y;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The cells of the straight leg from (leg_x, leg_y) to the goal, the leg
// start first and the goal last, by the line stepping the agents walk.
// While the agent follows a wall these are the cells of the leg it left.
std::vector<Cell> leg_cells(const harness::Agent& agent);

// The cells that hold id in the snapshot's mark grid: what the agent's
// marking in the last tick covered, less any cells that an agent with a
// larger id marked again in the same tick (it marks the same obstacle). In
// column order.
std::vector<Cell> marked_cells(const harness::WorldSnapshot& world,
                               std::int32_t id);

struct StepStory;        // tick_replay.h
struct LastingOutcomes;  // session_tracker.h
struct AgentRoute;       // route_tracker.h

// Everything the overlay and the panel show about one chosen agent.
struct AgentView {
  std::int32_t id = 0;
  harness::Agent record{};
  AgentState state = AgentState::at_rest;
  std::vector<Cell> leg;     // empty at rest
  std::vector<Cell> marked;  // cells holding its id
  bool has_wall = false;     // following: wall cell and heading mean something
  Cell wall{};
  std::int32_t heading = 0;  // direction code 0..7
  // Filled in by the caller, who follows the session: the story of the
  // agent's step in the last tick when it marked and probed or gave up
  // (null otherwise), and what its panel keeps of earlier ticks.
  const StepStory* race = nullptr;
  const LastingOutcomes* lasting = nullptr;
  // Its route since its goal was set, with the shortest one (or null).
  const AgentRoute* route = nullptr;
};
AgentView view_agent(const harness::WorldSnapshot& world, std::int32_t id);

// "up", "up-right", ..., "up-left" for direction codes 0..7.
std::string_view direction_name(std::int32_t code);

// The agent whose cell is (x, y) in the snapshot, or 0: how a front end
// turns the cell under the pointer into a chosen agent.
std::int32_t agent_at(const harness::WorldSnapshot& world, std::int32_t x,
                      std::int32_t y);

}  // namespace inspector
