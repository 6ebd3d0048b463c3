// Follows a session from check to check: which mode the program is in, when
// a movement tick ran, and what each agent's step did in the last one. It
// only reads: counters of the emulated PC, the mouse state the program last
// polled and the agent table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "frontends/inspector/route_tracker.h"
#include "frontends/inspector/tick_replay.h"
#include "frontends/inspector/view_model.h"
#include "harness/world_snapshot.h"

namespace inspector {

// The program's mode. Both modes poll the mouse in every pass that finds no
// key; the pass that takes a key returns from its mode before the poll. So
// a pass without a poll switched the mode, and a pass in simulation mode
// with a cursor hide in it ran a movement tick. Without a mouse driver the
// program polls nothing and the mode is not known.
enum class Mode : std::uint8_t { not_known, edit, simulation, ended };
std::string_view mode_name(Mode mode);

// What the tracker reads of the machine at a check.
struct MachineReading {
  std::int64_t checks_answered = 0;  // checks for a key before this one
  int polls = 0;                     // mouse driver function 3 calls
  int hides = 0;                     // mouse driver function 2 calls
  int video_mode = 0;
  bool driver_present = false;  // as the program's mouse reset found it
  // The mouse as the program's last poll saw it.
  std::int32_t mouse_x = 0;
  std::int32_t mouse_y = 0;
  bool mouse_left = false;
};
MachineReading read_machine();

// One movement tick as the tracker saw it.
struct TickReport {
  std::int64_t number = 0;  // 1 for the first tick seen; 0 before any
  bool retargeted = false;  // the same pass re-aimed every agent first
  std::array<StepOutcome, harness::AGENT_COUNT + 1> outcomes{};  // by id

  // Ids 1..100 whose step had this outcome, in increasing order.
  std::vector<std::int32_t> ids_with(StepOutcome outcome) const;
};

// An outcome an agent's panel keeps after its tick: the tick it happened in,
// what it was, and the goal the agent had after it. It lasts until the
// agent's goal is another.
struct LastingNote {
  std::int64_t tick = 0;
  StepKind kind = StepKind::resting;
  std::int32_t goal_x = 0;
  std::int32_t goal_y = 0;
};
struct LastingOutcomes {
  std::optional<LastingNote> give_up;
  std::optional<LastingNote> detour;
};

// One movement tick in numbers. The six counts are disjoint and add up to
// 100: an agent at rest either gave up (a give-up is on its record since its
// goal last changed) or is on its goal; an agent on a leg either found no
// route in this tick or not.
struct TimelineRow {
  std::int64_t tick = 0;
  std::int64_t passes = 0;    // passes run, the tick's the last of them
  bool goal_changed = false;  // some agent's goal changed since the last tick
  std::int32_t at_goal = 0;
  std::int32_t gave_up = 0;
  std::int32_t on_leg = 0;
  std::int32_t following_left = 0;
  std::int32_t following_right = 0;
  std::int32_t no_route = 0;
  // Not one of the six: the agents that gave up or found no route although
  // the shortest route reached their goal.
  std::int32_t reachable_missed = 0;
  std::optional<double> tick_ms;  // filled in by a front end that keeps time
};

class SessionTracker {
 public:
  // Call at the start of every check for a key, before the front end feeds
  // its input for that check: the reading then shows what the pass just
  // ended saw. A tracker must see every check from the program's first on
  // to know the mode; one started later shows not_known, since a switch
  // says only that the mode changed, not from which.
  // world's occupancy grid and agent table are read, not its marks.
  void at_check(const MachineReading& reading,
                const harness::WorldSnapshot& world);
  // The same with the machine and the live world.
  void at_check();

  Mode mode() const { return mode_; }
  // Whether the pass that ended at this check ran a movement tick.
  bool last_pass_ticked() const { return last_pass_ticked_; }
  std::int64_t ticks_seen() const { return last_tick_.number; }
  const TickReport& last_tick() const { return last_tick_; }
  // The world the last tick started from: the occupancy grid and the agent
  // table (re-aimed when the pass re-aimed first); its marks are zero.
  const harness::WorldSnapshot& before_last_tick() const {
    return *before_tick_;
  }
  // What each agent's panel keeps, by id; and the last tick in numbers.
  const LastingOutcomes& lasting(std::int32_t id) const {
    return lasting_[static_cast<std::size_t>(id)];
  }
  const TimelineRow& last_row() const { return last_row_; }
  // Each agent's route since its goal was set.
  const RouteTracker& routes() const { return routes_; }
  // The story of agent id's step in the last tick, worked out again, when
  // that step marked an obstacle and probed or gave up; else nothing.
  std::optional<StepStory> race_of(std::int32_t id) const;

 private:
  // world() gives the world at this check; it is asked only when needed.
  template <typename World>
  void advance(const MachineReading& reading, const World& world);
  template <typename World>
  void after_pass(const MachineReading& reading, const World& world);
  bool occupancy_may_have_changed() const;
  void forget_changed_goals(const harness::AgentTable& agents);
  void keep_outcomes();
  void count_tick(std::int64_t check, const harness::AgentTable& now);

  bool started_ = false;
  Mode mode_ = Mode::not_known;
  bool last_pass_ticked_ = false;
  MachineReading previous_reading_{};
  bool previous_in_simulation_ = false;  // the last check was in it
  // The world at the last check in simulation mode, the world the last tick
  // started from, and at_check()'s copy of the live world.
  std::unique_ptr<harness::WorldSnapshot> previous_ =
      std::make_unique<harness::WorldSnapshot>();
  std::unique_ptr<harness::WorldSnapshot> before_tick_ =
      std::make_unique<harness::WorldSnapshot>();
  std::unique_ptr<harness::WorldSnapshot> live_ =
      std::make_unique<harness::WorldSnapshot>();
  harness::AgentTable after_tick_{};  // the table as the last tick left it
  TickReport last_tick_{};
  std::array<LastingOutcomes, harness::AGENT_COUNT + 1> lasting_{};
  TimelineRow last_row_{};
  RouteTracker routes_;
};

}  // namespace inspector
