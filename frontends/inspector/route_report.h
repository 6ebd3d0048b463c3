// The per-agent report of a session as CSV: where each agent set out from,
// its goal, how its route ended, its moves against the shortest route's.
#pragma once

#include <iosfwd>

#include "frontends/inspector/route_tracker.h"
#include "harness/world_snapshot.h"

namespace inspector {

// The header and one line per agent 1..100. Columns: id, start_x, start_y
// (its cell when its last goal was set), goal_x, goal_y (that goal, kept
// after a give-up), outcome (arrived, gave-up, no-route, moving, stopped,
// no-goal), tick (the tick it arrived or gave up in; else empty), steps,
// shortest (moves over the walls from start to goal, or "unreachable"),
// ratio (steps / shortest to three places, for an agent that arrived over
// a shortest route of one move or more; else empty), end_x, end_y (its
// cell in the agent table given), in_crowd (1 when it gave up at rest in
// the crowd on its goal, else 0). An agent never sent anywhere has its
// cell for start and goal.
void write_route_report(std::ostream& out, const RouteTracker& routes,
                        const harness::AgentTable& end);

}  // namespace inspector
