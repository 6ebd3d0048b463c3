// Each agent's route since its goal was set, beside the shortest one: the
// cell it set out from, the moves it has made and the cells it walked, how
// its route ended, and the shortest route's length over the walls as they
// were when the goal was set (walls change only in edit mode, which stops
// every agent).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "frontends/inspector/shortest_route.h"
#include "frontends/inspector/view_model.h"
#include "harness/world_snapshot.h"

namespace inspector {

struct TickReport;  // session_tracker.h

// moving: on its way (or waiting behind agents); no_route: its last step
// found no way round, goal kept; stopped: its goal was taken away before it
// arrived (the simulation mode began again, or it was sent to its own
// cell). arrived, gave_up and stopped end a route.
enum class RouteOutcome : std::uint8_t {
  no_goal,
  moving,
  no_route,
  arrived,
  gave_up,
  stopped
};
std::string_view route_outcome_name(RouteOutcome outcome);

struct AgentRoute {
  RouteOutcome outcome = RouteOutcome::no_goal;
  Cell origin{0, 0};               // the agent's cell when the goal was set
  Cell goal{0, 0};                 // the goal set, kept when the agent gives up
  std::int64_t set_in_tick = 0;    // the first tick that moved towards it
  std::int64_t ended_in_tick = 0;  // arrived or gave up in; 0 before
  std::int32_t steps = 0;          // moves since the goal was set
  std::int32_t shortest = UNREACHABLE;  // from origin to goal
  std::vector<Cell> trail;              // origin first, then each move
  // Gave up at rest in the goal's crowd (see crowd_on_goal): as near the
  // goal as the first to arrive lets the others come.
  bool in_crowd = false;
  std::shared_ptr<const RouteField> field;  // to the goal, for its routes

  bool ended() const {
    return outcome == RouteOutcome::arrived ||
           outcome == RouteOutcome::gave_up || outcome == RouteOutcome::stopped;
  }
  bool reachable() const { return shortest != UNREACHABLE; }
  // Gave up away from the goal's crowd, or found no route, although the
  // goal could be reached.
  bool missed() const {
    return reachable() && ((outcome == RouteOutcome::gave_up && !in_crowd) ||
                           outcome == RouteOutcome::no_route);
  }
  // steps / shortest, once arrived over a shortest route of one move or more.
  std::optional<double> ratio() const;
};

class RouteTracker {
 public:
  // After each movement tick: before is the world the tick started from (its
  // agents re-aimed when the tick's pass re-aimed them), after the agent
  // table the tick left.
  void after_tick(const TickReport& tick, const harness::WorldSnapshot& before,
                  const harness::AgentTable& after);

  const AgentRoute& route(std::int32_t id) const {
    return routes_[static_cast<std::size_t>(id)];
  }
  // Agents whose route is missed(): the timeline's count.
  std::int32_t missed() const;

 private:
  void begin(AgentRoute& route, const harness::Agent& start,
             const harness::Grid& occupancy, std::int64_t tick);
  void mark_crowds(const harness::AgentTable& after);

  std::array<AgentRoute, harness::AGENT_COUNT + 1> routes_{};
  // The field last searched, with the walls it was searched over: every
  // agent sent to one goal shares it.
  std::shared_ptr<const RouteField> last_field_;
  harness::Grid last_walls_{};
  // Whether last_walls_ holds the walls of the tick being followed.
  bool walls_current_ = false;
};

// The goal's crowd: the agent on the goal cell and every agent joined to it
// through agents that touch at a side or a corner, by id (none when no
// agent stands on the goal). An agent on its goal is an obstacle like any
// other: the next agent whose leg runs into it finds the goal in the
// obstacle it marks and gives up beside it, and the crowd grows. So one
// agent of many sent to a goal arrives, and the rest can at best join the
// crowd.
std::array<bool, harness::AGENT_COUNT + 1> crowd_on_goal(
    const harness::AgentTable& agents, Cell goal);

// Whether two grids hold their walls on the same cells.
bool same_walls(const harness::Grid& a, const harness::Grid& b);

}  // namespace inspector
