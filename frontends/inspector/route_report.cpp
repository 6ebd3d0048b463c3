// The per-agent report.
#include "frontends/inspector/route_report.h"

#include <cstdio>
#include <ostream>

namespace inspector {
namespace {

// Unlike route_outcome_name, these words hold no spaces; "?" answers only a value outside the
// enum.
const char* outcome_word(RouteOutcome outcome) {
  switch (outcome) {
    case RouteOutcome::no_goal: return "no-goal";
    case RouteOutcome::moving: return "moving";
    case RouteOutcome::no_route: return "no-route";
    case RouteOutcome::arrived: return "arrived";
    case RouteOutcome::gave_up: return "gave-up";
    case RouteOutcome::stopped: return "stopped";
  }
  return "?";
}

}  // namespace

void write_route_report(std::ostream& out, const RouteTracker& routes,
                        const harness::AgentTable& end) {
  out << "id,start_x,start_y,goal_x,goal_y,outcome,tick,steps,shortest,ratio,"
         "end_x,end_y,in_crowd\n";
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const AgentRoute& route = routes.route(id);
    const harness::Agent& agent = end[static_cast<std::size_t>(id)];
    const bool sent = route.outcome != RouteOutcome::no_goal;
    // The route of an agent never sent still has its default origin and goal of 0,0, so the
    // table's cell stands in for both.
    const Cell start = sent ? route.origin : Cell{agent.x, agent.y};
    const Cell goal = sent ? route.goal : start;
    out << id << ',' << start.x << ',' << start.y << ',' << goal.x << ','
        << goal.y << ',' << outcome_word(route.outcome) << ',';
    // Still 0 for a stopped route as well as a moving one; the field is then empty, but its comma
    // is written.
    if (route.ended_in_tick > 0) out << route.ended_in_tick;
    out << ',' << route.steps << ',';
    // Tested before reachable(), since a route never begun keeps shortest at UNREACHABLE.
    if (!sent) {
      out << 0;
    } else if (route.reachable()) {
      out << route.shortest;
    } else {
      out << "unreachable";
    }
    out << ',';
    // 15 steps over a shortest of 12 give "1.250"; formatting in a buffer leaves the precision of
    // out as the caller set it.
    if (const auto ratio = route.ratio()) {
      char text[32];
      std::snprintf(text, sizeof text, "%.3f", *ratio);
      out << text;
    }
    out << ',' << agent.x << ',' << agent.y << ',' << (route.in_crowd ? 1 : 0)
        << '\n';
  }
}

}  // namespace inspector
