// One goal's session: the map drawn in edit mode, simulation mode entered,
// one click sending every agent to the goal, then movement ticks until the
// session has settled: every agent at rest, or the agent table as an
// earlier tick left it (from then on the session repeats itself: agents
// waiting for a route that never comes, or walking a circuit), or the
// limit of ticks.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/maps/arena.h"
#include "tools/replay/script.h"

namespace lab {

constexpr std::int32_t DEFAULT_TICK_LIMIT = 3000;

// How a session came to its end.
enum class Settling : std::uint8_t {
  at_rest,  // every agent at rest
  waiting,  // the last tick changed nothing
  looping,  // the table came round to one of an earlier tick
  limit     // the limit of ticks, unsettled
};
std::string_view settling_name(Settling settling);
std::optional<Settling> parse_settling(std::string_view name);

struct GoalResult {
  maps::Cell goal{0, 0};
  std::int32_t reachable = 0;  // agents whose goal the shortest route reaches
  std::int32_t arrived = 0;
  // Gave up at rest in the crowd on the goal: as near as one agent on the
  // goal lets the others come (see inspector::crowd_on_goal).
  std::int32_t in_crowd = 0;
  // Gave up anywhere else: the goal in the obstacle it marked (walls the
  // crowd on the goal touches, say), or a wall step that would have left
  // the interior (a wall that reaches the interior's edge).
  std::int32_t gave_up = 0;
  std::int32_t gave_up_at_edge = 0;
  std::int32_t no_route = 0;
  std::int32_t still_moving = 0;  // moving at the end, or circling
  // The tick from which nothing new happened: the last agent's coming to
  // rest, the last tick that changed anything, the first of the circuit;
  // the limit when unsettled.
  std::int64_t ticks = 0;
  Settling settling = Settling::limit;
  // Over the agents that arrived or joined the crowd, after one move or
  // more: their steps over the moves of the shortest route they made good
  // (the shortest from where they set out, less the shortest from where
  // they ended), the mean and the worst. For an agent that arrived, steps
  // over shortest.
  std::optional<double> mean_ratio;
  std::optional<double> worst_ratio;
  // Checks for a key answered when the session was stopped: what the kept
  // script of the session runs to.
  std::int64_t checks = 0;

  friend bool operator==(const GoalResult&, const GoalResult&) = default;
};

// The commands that draw the map: a start script read and checked.
struct MapStart {
  std::string script_text;  // the start script as handrail-world writes it
  replay::Script script;
};
std::optional<MapStart> read_map_start(std::string text, std::string& error);

// Runs the goal's session from power-on, headless, as a fresh program.
GoalResult run_goal_session(const MapStart& start, maps::Cell goal,
                            std::int32_t tick_limit);

// The replay script of the goal's session, to be played in the window or
// on the page: the start script, the click, and the passes up to the check
// at which the sweep stopped it; an agents dump there, and the end.
std::string session_script(const MapStart& start, maps::Cell goal,
                           std::int64_t checks);

}  // namespace lab
