// Following each agent's route from tick to tick.
#include "frontends/inspector/route_tracker.h"

#include <cstdlib>

#include "frontends/inspector/session_tracker.h"

namespace inspector {

std::string_view route_outcome_name(RouteOutcome outcome) {
  switch (outcome) {
    case RouteOutcome::no_goal: return "no goal";
    case RouteOutcome::moving: return "still moving";
    case RouteOutcome::no_route: return "no route";
    case RouteOutcome::arrived: return "arrived";
    case RouteOutcome::gave_up: return "gave up";
    case RouteOutcome::stopped: return "stopped";
  }
  return "?";
}

std::optional<double> AgentRoute::ratio() const {
  if (outcome != RouteOutcome::arrived || shortest <= 0) return std::nullopt;
  return static_cast<double>(steps) / shortest;
}

std::array<bool, harness::AGENT_COUNT + 1> crowd_on_goal(
    const harness::AgentTable& agents, Cell goal) {
  std::array<bool, harness::AGENT_COUNT + 1> in{};
  std::vector<std::int32_t> reached;
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const harness::Agent& a = agents[static_cast<std::size_t>(id)];
    if (a.x == goal.x && a.y == goal.y) {
      in[static_cast<std::size_t>(id)] = true;
      reached.push_back(id);
    }
  }
  for (std::size_t next = 0; next < reached.size(); ++next) {
    const harness::Agent& from =
        agents[static_cast<std::size_t>(reached[next])];
    for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
      const harness::Agent& a = agents[static_cast<std::size_t>(id)];
      if (in[static_cast<std::size_t>(id)] || std::abs(a.x - from.x) > 1 ||
          std::abs(a.y - from.y) > 1) {
        continue;
      }
      in[static_cast<std::size_t>(id)] = true;
      reached.push_back(id);
    }
  }
  return in;
}

bool same_walls(const harness::Grid& a, const harness::Grid& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] == harness::WALL_CELL) != (b[i] == harness::WALL_CELL)) {
      return false;
    }
  }
  return true;
}

void RouteTracker::begin(AgentRoute& route, const harness::Agent& start,
                         const harness::Grid& occupancy, std::int64_t tick) {
  const Cell goal{start.goal_x, start.goal_y};
  // Every begin of one tick is over the same walls: they are compared once.
  if (!walls_current_) {
    walls_current_ = last_field_ && same_walls(last_walls_, occupancy);
  }
  if (!last_field_ || last_field_->goal() != goal || !walls_current_) {
    last_field_ = std::make_shared<const RouteField>(occupancy, goal);
    last_walls_ = occupancy;
    walls_current_ = true;
  }
  route = AgentRoute{};
  route.outcome = RouteOutcome::moving;
  route.origin = {start.x, start.y};
  route.goal = goal;
  route.set_in_tick = tick;
  route.field = last_field_;
  route.shortest = last_field_->steps_from(route.origin);
  route.trail.push_back(route.origin);
}

// A goal counts as set when an agent that is not on it has it and its route
// is for another goal, or when the agent is re-aimed after its route ended;
// an agent re-aimed at its own cell has arrived at once. An agent at rest,
// not re-aimed, with a goal other than its route's had its goal taken away
// (the simulation mode began again): a give-up moves the goal onto the
// agent's own cell as well, but that is told by the step's outcome and has
// ended the route already.
void RouteTracker::after_tick(const TickReport& tick,
                              const harness::WorldSnapshot& before,
                              const harness::AgentTable& after) {
  walls_current_ = false;  // the walls may have changed since the last tick
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const auto i = static_cast<std::size_t>(id);
    const harness::Agent& start = before.agents[i];
    const harness::Agent& now = after[i];
    AgentRoute& route = routes_[i];
    const Cell cell{start.x, start.y};
    const Cell goal{start.goal_x, start.goal_y};
    if (cell == goal) {
      if (tick.retargeted &&
          !(route.outcome == RouteOutcome::arrived && route.goal == goal)) {
        // Sent to the cell it stands on: there at once.
        begin(route, start, before.occupancy, tick.number);
        route.outcome = RouteOutcome::arrived;
        route.ended_in_tick = tick.number;
      } else if (!route.ended() && route.outcome != RouteOutcome::no_goal &&
                 goal != route.goal) {
        route.outcome = RouteOutcome::stopped;
      }
      continue;
    }
    if (route.outcome == RouteOutcome::no_goal || goal != route.goal ||
        (tick.retargeted && route.ended())) {
      begin(route, start, before.occupancy, tick.number);
    }
    if (route.ended()) continue;
    const Cell moved_to{now.x, now.y};
    if (moved_to != cell) {
      ++route.steps;
      route.trail.push_back(moved_to);
    }
    const StepOutcome step = tick.outcomes[i];
    if (moved_to == route.goal) {
      route.outcome = RouteOutcome::arrived;
      route.ended_in_tick = tick.number;
    } else if (step == StepOutcome::gave_up) {
      route.outcome = RouteOutcome::gave_up;
      route.ended_in_tick = tick.number;
    } else {
      route.outcome = step == StepOutcome::no_route ? RouteOutcome::no_route
                                                    : RouteOutcome::moving;
    }
  }
  mark_crowds(after);
}

// Agents that gave up join the crowd of their goal while they rest; the
// crowd round one goal is worked out once, for all who gave up near it.
void RouteTracker::mark_crowds(const harness::AgentTable& after) {
  std::optional<Cell> goal;
  std::array<bool, harness::AGENT_COUNT + 1> crowd{};
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    AgentRoute& route = routes_[static_cast<std::size_t>(id)];
    if (route.outcome != RouteOutcome::gave_up || route.in_crowd) continue;
    if (goal != route.goal) {
      goal = route.goal;
      crowd = crowd_on_goal(after, *goal);
    }
    route.in_crowd = crowd[static_cast<std::size_t>(id)];
  }
}

std::int32_t RouteTracker::missed() const {
  std::int32_t count = 0;
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    count += route(id).missed() ? 1 : 0;
  }
  return count;
}

}  // namespace inspector
