// Running one goal's session.
#include "tools/lab/goal_session.h"

#include <cstring>
#include <sstream>
#include <streambuf>
#include <unordered_map>

#include "frontends/inspector/route_tracker.h"
#include "frontends/inspector/session_tracker.h"
#include "harness/world_snapshot.h"
#include "tools/replay/runner.h"

namespace lab {
namespace {

// Plays one goal's session through the replay runner and sums up how the agents fared.
// run_goal_session adds the click on the goal to the start script's commands and runs them with an
// observer, which feeds the tracker, compares agent tables and throws Settled to stop the run.
// count_routes then turns the tracker's routes and the final table into the result. session_script
// writes the same steps as text, so the two must be changed together.
constexpr std::int32_t KEY_SPACE = 0x3920;  // any key switches the mode
constexpr std::int32_t LEFT_BUTTON = 1;

// Thrown from the observer to stop the run where the session settled.
struct Settled {};

class NullBuffer final : public std::streambuf {
 protected:
  // Answers with something other than end-of-file even when given it, so that a dropped character
  // does not count as a failed write.
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::uint64_t table_hash(const harness::AgentTable& table) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the bytes
  const auto* bytes = reinterpret_cast<const unsigned char*>(table.data());
  for (std::size_t i = 0; i < sizeof table; ++i) {
    hash = (hash ^ bytes[i]) * 1099511628211ull;
  }
  return hash;
}

// The passes after the start script: the key into simulation mode, a pass
// with the left button down on the goal, the button up. A script's pass
// begins at a check; the lines after the last "passes" take effect at the
// check after it.
std::int64_t start_passes(const replay::Script& script) {
  std::int64_t passes = 0;
  for (const replay::Command& command : script.commands) {
    if (command.kind == replay::CommandKind::passes) passes += command.a;
  }
  return passes;
}

// Must match the passes that run_goal_session and session_script add between the key and the
// button's release.
constexpr std::int64_t CLICK_PASSES = 2;  // "passes 1" twice

// The world's table after each tick, to tell when it repeats.
class Repeats {
 public:
  // The tick that left the same table before, or nothing; keeps this one.
  std::optional<std::int64_t> seen(const harness::AgentTable& table) {
    const std::uint64_t hash = table_hash(table);
    auto [first, last] = by_hash_.equal_range(hash);
    // Two different tables may share a hash, so each candidate is compared byte for byte before it
    // counts as a repeat.
    for (auto it = first; it != last; ++it) {
      const harness::AgentTable& before = tables_[it->second];
      if (std::memcmp(before.data(), table.data(), sizeof table) == 0) {
        // Index 0 holds the table of tick 1, hence the added one. This holds only while seen is
        // called once for every tick, from the first on.
        return static_cast<std::int64_t>(it->second) + 1;
      }
    }
    by_hash_.emplace(hash, tables_.size());
    tables_.push_back(table);
    return std::nullopt;
  }

 private:
  std::vector<harness::AgentTable> tables_;  // by tick - 1
  std::unordered_multimap<std::uint64_t, std::size_t> by_hash_;
};

bool all_at_rest(const harness::AgentTable& table) {
  // Agents are numbered from 1, and the id is the index into the table.
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const harness::Agent& a = table[static_cast<std::size_t>(id)];
    if (a.x != a.goal_x || a.y != a.goal_y) return false;
  }
  return true;
}

// Steps over the moves of the shortest route made good, when some were.
std::optional<double> progress_ratio(const inspector::AgentRoute& route,
                                     const harness::Agent& end) {
  // The field gives distances to the goal; without one, or without a route at the start, there is
  // no shortest route to measure against.
  if (!route.field || !route.reachable()) return std::nullopt;
  const std::int32_t left = route.field->steps_from({end.x, end.y});
  // With a shortest route of 20 and 5 steps left, 15 were made good; an agent that took 18 steps
  // gets 18 / 15 = 1.2.
  const std::int32_t made_good = route.shortest - left;
  // made_good means nothing when left is UNREACHABLE, and one of zero or less would divide by zero
  // or give a negative ratio.
  if (left == inspector::UNREACHABLE || made_good <= 0) return std::nullopt;
  return static_cast<double>(route.steps) / made_good;
}

void count_routes(const inspector::SessionTracker& tracker,
                  const harness::AgentTable& end, GoalResult& result) {
  const inspector::RouteTracker& routes = tracker.routes();
  double sum = 0;
  std::int32_t ratios = 0;
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const inspector::AgentRoute& route = routes.route(id);
    if (route.reachable()) ++result.reachable;
    // Only agents that came near enter the mean and the worst ratio; the others are still counted
    // by outcome below.
    const bool near =
        route.outcome == inspector::RouteOutcome::arrived ||
        (route.outcome == inspector::RouteOutcome::gave_up && route.in_crowd);
    if (near) {
      if (const auto ratio =
              progress_ratio(route, end[static_cast<std::size_t>(id)])) {
        sum += *ratio;
        ++ratios;
        result.worst_ratio = std::max(result.worst_ratio.value_or(0), *ratio);
      }
    }
    switch (route.outcome) {
      case inspector::RouteOutcome::arrived: ++result.arrived; break;
      case inspector::RouteOutcome::gave_up:
        // The crowd is asked about first: an agent that gave up there counts as in_crowd whatever
        // its give-up note says.
        if (route.in_crowd) {
          ++result.in_crowd;
        } else if (const auto& note = tracker.lasting(id).give_up;
                   note && note->kind ==
                               inspector::StepKind::gave_up_leaving_interior) {
          ++result.gave_up_at_edge;
        } else {
          ++result.gave_up;
        }
        break;
      case inspector::RouteOutcome::no_route: ++result.no_route; break;
      default: ++result.still_moving; break;
    }
  }
  // With no ratio at all the mean stays empty rather than becoming 0.
  if (ratios > 0) result.mean_ratio = sum / ratios;
}

}  // namespace

std::string_view settling_name(Settling settling) {
  switch (settling) {
    case Settling::at_rest: return "at-rest";
    case Settling::waiting: return "waiting";
    case Settling::looping: return "looping";
    case Settling::limit: return "limit";
  }
  return "?";
}

std::optional<Settling> parse_settling(std::string_view name) {
  // Goes through settling_name, so the two directions cannot disagree; a new value has to be added
  // to this list to be parsed.
  for (Settling s : {Settling::at_rest, Settling::waiting, Settling::looping,
                     Settling::limit}) {
    if (settling_name(s) == name) return s;
  }
  return std::nullopt;
}

std::optional<MapStart> read_map_start(std::string text, std::string& error) {
  MapStart start;
  std::istringstream in(text);
  start.script = replay::read_script(in);
  if (start.script.error) {
    error = "the start script, line " +
            std::to_string(start.script.error->line) + ": " +
            start.script.error->message;
    return std::nullopt;
  }
  // Moved only now, after the stream has taken its own copy of the text to read from.
  start.script_text = std::move(text);
  return start;
}

GoalResult run_goal_session(const MapStart& start, maps::Cell goal,
                            std::int32_t tick_limit) {
  // A copy, since start serves every goal of a sweep and must stay as it was read.
  std::vector<replay::Command> commands = start.script.commands;
  const auto add = [&commands](replay::CommandKind kind, std::int32_t a,
                               std::int32_t b = 0, std::int32_t c = 0) {
    commands.push_back({kind, a, b, c, 0});
  };
  add(replay::CommandKind::key, KEY_SPACE);
  add(replay::CommandKind::passes, 1);
  add(replay::CommandKind::mouse, goal.x, goal.y, LEFT_BUTTON);
  add(replay::CommandKind::passes, 1);
  add(replay::CommandKind::mouse, goal.x, goal.y, 0);
  // More passes than the limit's ticks take: the observer stops the run.
  add(replay::CommandKind::passes, (tick_limit + 2) * harness::TICK_DIVIDER);

  GoalResult result;
  result.goal = goal;
  inspector::SessionTracker tracker;
  Repeats repeats;
  std::int64_t check = 0;
  const auto observe = [&] {
    ++check;
    tracker.at_check();
    // Only a pass that ticked can change the answer; passes between ticks are still counted in
    // check, which session_script needs.
    if (!tracker.last_pass_ticked()) return;
    const std::int64_t tick = tracker.ticks_seen();
    harness::AgentTable table;
    harness::copy_agents(table);
    // Tested before the repeats, because a table at rest would also repeat on the next tick and be
    // taken for waiting.
    if (all_at_rest(table)) {
      result.settling = Settling::at_rest;
      result.ticks = tick;
    } else if (const auto before = repeats.seen(table)) {
      // If tick 50 leaves the table of tick 49, nothing moved: waiting, with ticks 49. If tick 60
      // leaves that of tick 42, the agents walk a circuit of 18 ticks: looping, with ticks 42.
      result.settling =
          *before == tick - 1 ? Settling::waiting : Settling::looping;
      result.ticks = *before;
    } else if (tick >= tick_limit) {
      result.settling = Settling::limit;
      result.ticks = tick;
    } else {
      return;
    }
    result.checks = check;
    throw Settled{};
  };
  NullBuffer nothing;
  std::ostream ignored(&nothing);
  try {
    replay::run_commands(commands, ignored, observe);
  } catch (const Settled&) {
  }
  harness::AgentTable end;
  harness::copy_agents(end);  // as the run was stopped
  count_routes(tracker, end, result);
  return result;
}

std::string session_script(const MapStart& start, maps::Cell goal,
                           std::int64_t checks) {
  const std::int64_t before = start_passes(start.script) + CLICK_PASSES;
  const std::string x = std::to_string(goal.x);
  const std::string y = std::to_string(goal.y);
  std::string text = start.script_text;
  text += "# handrail-lab: simulation mode, every agent sent to " + x + "," +
          y + ", run until the session settled\n";
  // The key is KEY_SPACE written out as text; a change to one must be made to the other.
  text += "key 0x3920\npasses 1\n";
  text += "mouse " + x + " " + y + " 1\npasses 1\n";
  text += "mouse " + x + " " + y + " 0\n";
  // The dump belongs at the check where the run stopped, so checks - 1 passes must come before it.
  // With 10 passes in the start script, before is 12, and a stop at check 113 leaves 113 - 1 - 12
  // = 100 to write.
  text += "passes " + std::to_string(checks - 1 - before) + "\nagents\n";
  return text;
}

}  // namespace lab
