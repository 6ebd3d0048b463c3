// The inspector's view model.
#include "frontends/inspector/view_model.h"

#include <algorithm>
#include <cstdlib>

#include "harness/world_geometry.h"

namespace inspector {

using harness::Agent;

namespace {

// Derives what the inspector shows from agent records and world snapshots, keeping no state
// between calls and changing nothing it is given. classify_agent judges a single record, while
// classify_step compares the records before and after a step. view_agent gathers one agent's
// state, leg and marked cells by way of classify_agent, leg_cells and marked_cells. Standing on
// the goal outranks the follow field when a single record is judged.
bool at_rest(const Agent& agent) {
  return agent.x == agent.goal_x && agent.y == agent.goal_y;
}

bool same_cell(const Agent& a, const Agent& b) {
  return a.x == b.x && a.y == b.y;
}

}  // namespace

AgentState classify_agent(const Agent& agent) {
  if (at_rest(agent)) return AgentState::at_rest;
  switch (agent.follow) {
    case harness::FOLLOW_LEFT: return AgentState::following_left;
    case harness::FOLLOW_RIGHT: return AgentState::following_right;
    default: return AgentState::on_leg;
  }
}

std::string_view state_name(AgentState state) {
  switch (state) {
    case AgentState::at_rest: return "at rest";
    case AgentState::on_leg: return "on a leg";
    case AgentState::following_left: return "following left";
    case AgentState::following_right: return "following right";
  }
  return "?";
}

StateCounts count_states(const harness::AgentTable& agents) {
  StateCounts counts{};
  // Ids start at 1, so slot 0 of the table is skipped and the counts add up to AGENT_COUNT.
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    ++counts[static_cast<std::size_t>(classify_agent(agents[id]))];
  }
  return counts;
}

// Works from three facts: whether the agent was following, whether it changed cell, and whether it
// ends on its goal. An agent that stays put yet ends at rest must have had its goal changed to its
// own cell, which is read as giving up: from (5, 5) with goal (9, 5) to (5, 5) with goal (5, 5).
StepOutcome classify_step(const Agent& start, const Agent& after) {
  if (at_rest(start)) return StepOutcome::resting;
  const bool moved = !same_cell(start, after);
  if (start.follow == harness::FOLLOW_NONE) {
    if (moved) {
      // The follow side is tested before arrival, so a first wall step counts as a detour even if
      // it lands on the goal.
      if (after.follow == harness::FOLLOW_LEFT) return StepOutcome::detour_left;
      if (after.follow == harness::FOLLOW_RIGHT) {
        return StepOutcome::detour_right;
      }
      return at_rest(after) ? StepOutcome::arrived : StepOutcome::moved;
    }
    return at_rest(after) ? StepOutcome::gave_up : StepOutcome::no_route;
  }
  if (moved) return StepOutcome::followed;
  return at_rest(after) ? StepOutcome::gave_up : StepOutcome::new_leg;
}

std::string_view outcome_name(StepOutcome outcome) {
  switch (outcome) {
    case StepOutcome::resting: return "at rest";
    case StepOutcome::moved: return "moved along its leg";
    case StepOutcome::arrived: return "arrived";
    case StepOutcome::detour_left: return "started a detour left";
    case StepOutcome::detour_right: return "started a detour right";
    case StepOutcome::followed: return "followed the wall";
    case StepOutcome::gave_up: return "gave up";
    case StepOutcome::no_route: return "found no route";
    case StepOutcome::new_leg: return "left the wall for a new leg";
  }
  return "?";
}

std::vector<Cell> leg_cells(const Agent& agent) {
  if (at_rest(agent)) return {};
  // The longer axis distance is the number of steps. A leg from (2, 3) to (7, 5) takes max(5, 2) =
  // 5 steps and so has 6 cells, both ends included.
  const std::int32_t length = std::max(std::abs(agent.goal_x - agent.leg_x),
                                       std::abs(agent.goal_y - agent.leg_y));
  std::vector<Cell> cells;
  cells.reserve(static_cast<std::size_t>(length) + 1);
  cells.push_back({agent.leg_x, agent.leg_y});
  for (std::int32_t k = 0; k < length; ++k) {
    Cell next{};
    // Each cell is worked out from the one before it and its step number k, so the line has to be
    // built in order from the leg's start, not from where the agent stands now.
    harness::line_step(agent.leg_x, agent.leg_y, agent.goal_x, agent.goal_y,
                       cells.back().x, cells.back().y, k, next.x, next.y);
    cells.push_back(next);
  }
  return cells;
}

std::vector<Cell> marked_cells(const harness::WorldSnapshot& world,
                               std::int32_t id) {
  std::vector<Cell> cells;
  for (std::int32_t x = 0; x < harness::ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < harness::ARENA_HEIGHT; ++y) {
      if (world.mark_at(x, y) == id) cells.push_back({x, y});
    }
  }
  return cells;
}

AgentView view_agent(const harness::WorldSnapshot& world, std::int32_t id) {
  AgentView view;
  // An id outside the table gives a default view, and the table is not read.
  if (id < 1 || id > harness::AGENT_COUNT) return view;
  view.id = id;
  view.record = world.agents[static_cast<std::size_t>(id)];
  view.state = classify_agent(view.record);
  view.leg = leg_cells(view.record);
  view.marked = marked_cells(world, id);
  view.has_wall = view.state == AgentState::following_left ||
                  view.state == AgentState::following_right;
  // Wall and heading are filled in only while the agent follows a wall; otherwise they keep their
  // defaults, so check has_wall before using them.
  if (view.has_wall) {
    view.wall = {view.record.wall_x, view.record.wall_y};
    view.heading = view.record.heading;
  }
  return view;
}

std::string_view direction_name(std::int32_t code) {
  constexpr std::string_view NAMES[8] = {"up",         "up-right", "right",
                                         "down-right", "down",     "down-left",
                                         "left",       "up-left"};
  return code >= 0 && code < 8 ? NAMES[code] : "none";
}

std::int32_t agent_at(const harness::WorldSnapshot& world, std::int32_t x,
                      std::int32_t y) {
  // The bounds are tested before the grid is read. 0 can mean no agent because ids start at 1.
  if (x < 0 || y < 0 || x >= harness::ARENA_WIDTH ||
      y >= harness::ARENA_HEIGHT) {
    return 0;
  }
  const std::int32_t cell = world.occupancy_at(x, y);
  // The grid's values are not all agent ids, so a value outside 1 to AGENT_COUNT is reported as no
  // agent.
  return cell >= 1 && cell <= harness::AGENT_COUNT ? cell : 0;
}

}  // namespace inspector
