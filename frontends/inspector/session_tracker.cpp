// The session tracker.
#include "frontends/inspector/session_tracker.h"

#include <cstring>

#include "pc/front_end.h"
#include "pc/machine_reads.h"

namespace inspector {

namespace {

constexpr int POSITION_AND_BUTTONS = 3;
constexpr int HIDE_CURSOR = 2;

// Every 32-bit field of the two tables, read as one run of words, without a
// branch: the tables are mostly the same, WebAssembly's memcmp goes a byte
// at a time, and this loop becomes vector operations on 16 bytes at a time
// (field by field, record by record, it did not).
static_assert(sizeof(harness::AgentTable) % sizeof(std::uint32_t) == 0 &&
                  sizeof(harness::Agent) == 11 * sizeof(std::int32_t),
              "an agent record is its eleven fields, without padding");
bool same_table(const harness::AgentTable& a, const harness::AgentTable& b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a.data());
  const auto* q = reinterpret_cast<const unsigned char*>(b.data());
  std::uint32_t differ = 0;
  for (std::size_t i = 0; i < sizeof a; i += sizeof differ) {
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::memcpy(&x, p + i, sizeof x);
    std::memcpy(&y, q + i, sizeof y);
    differ |= x ^ y;
  }
  return differ == 0;
}

Mode other_mode(Mode mode) {
  switch (mode) {
    case Mode::edit: return Mode::simulation;
    case Mode::simulation: return Mode::edit;
    default: return mode;
  }
}

}  // namespace

std::string_view mode_name(Mode mode) {
  switch (mode) {
    case Mode::not_known: return "not known";
    case Mode::edit: return "edit";
    case Mode::simulation: return "simulation";
    case Mode::ended: return "ended";
  }
  return "?";
}

MachineReading read_machine() {
  MachineReading reading;
  reading.checks_answered = pc::key_checks_answered();
  reading.polls = pc::mouse_function_calls(POSITION_AND_BUTTONS);
  reading.hides = pc::mouse_function_calls(HIDE_CURSOR);
  reading.video_mode = pc::video_mode();
  const harness::ProgramMouse mouse = harness::program_mouse();
  reading.driver_present = mouse.driver_present;
  reading.mouse_x = mouse.x;
  reading.mouse_y = mouse.y;
  reading.mouse_left = mouse.left;
  return reading;
}

std::vector<std::int32_t> TickReport::ids_with(StepOutcome outcome) const {
  std::vector<std::int32_t> ids;
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    if (outcomes[static_cast<std::size_t>(id)] == outcome) ids.push_back(id);
  }
  return ids;
}

// The world is copied only when a tick may be told from it: in simulation
// mode. A front end calls this at every pass, and most passes of a session
// go by in edit mode.
void SessionTracker::at_check() {
  bool copied = false;
  advance(read_machine(), [this, &copied]() -> const harness::WorldSnapshot& {
    if (!copied) {
      // Before or after after_pass() swaps the two copies of the grid.
      if (grid_copied_whole() || !before_tick_grid_current_) {
        harness::copy_occupancy(live_->occupancy);
      }
      harness::copy_agents(live_->agents);
    }
    copied = true;
    return *live_;
  });
}

// In simulation mode walls stay as they are and only a tick moves agents:
// the grid is copied whole when the mode has just begun (or the copy at
// hand is of an earlier stretch of it), and after a tick the agents that
// moved are moved on the copy, cleared from their old cells before any is
// set on its new one. The agent table kept with the copy says where they
// were.
bool SessionTracker::grid_copied_whole() const {
  return !previous_in_simulation_ || !previous_grid_current_;
}

void SessionTracker::keep_occupancy(const harness::WorldSnapshot& now) {
  if (grid_copied_whole()) {
    previous_->occupancy = now.occupancy;
    previous_grid_current_ = true;
    return;
  }
  if (!last_pass_ticked_) return;
  harness::Grid& grid = previous_->occupancy;
  const harness::AgentTable& was = previous_->agents;
  const auto cell = [&grid](const harness::Agent& agent) -> std::int32_t& {
    return grid[static_cast<std::size_t>(agent.x * harness::ARENA_HEIGHT +
                                         agent.y)];
  };
  const auto moved = [&](std::size_t i) {
    return was[i].x != now.agents[i].x || was[i].y != now.agents[i].y;
  };
  for (std::size_t i = 1; i <= harness::AGENT_COUNT; ++i) {
    const auto id = static_cast<std::int32_t>(i);
    if (moved(i) && cell(was[i]) == id) cell(was[i]) = 0;
  }
  for (std::size_t i = 1; i <= harness::AGENT_COUNT; ++i) {
    if (moved(i)) cell(now.agents[i]) = static_cast<std::int32_t>(i);
  }
}

void SessionTracker::at_check(const MachineReading& reading,
                              const harness::WorldSnapshot& world) {
  advance(reading,
          [&world]() -> const harness::WorldSnapshot& { return world; });
}

template <typename World>
void SessionTracker::advance(const MachineReading& reading,
                             const World& world) {
  last_pass_ticked_ = false;
  world_kept_ = false;
  if (!started_) {
    started_ = true;
    // The program enters edit mode before its first check.
    mode_ = reading.checks_answered == 0 ? Mode::edit : Mode::not_known;
  } else {
    after_pass(reading, world);
  }
  if (!reading.driver_present) mode_ = Mode::not_known;
  if (reading.video_mode != pc::VIDEO_MODE_GRAPHICS) mode_ = Mode::ended;
  previous_reading_ = reading;
  // A tick runs only in simulation mode, and is told from the world as the
  // check before it left it. Between ticks the agents change only in a pass
  // that retargeted them (the button held at its poll) or that began the
  // mode (which stops them): the world is kept again only after those, as
  // copying it at every pass would cost more than the pass.
  if (mode_ == Mode::simulation &&
      ((last_pass_ticked_ && !world_kept_) || !previous_in_simulation_ ||
       reading.mouse_left)) {
    const harness::WorldSnapshot& now = world();
    keep_occupancy(now);
    previous_->agents = now.agents;
    kept_since_tick_ = !last_pass_ticked_;
    forget_changed_goals(now.agents);
  }
  if (mode_ != Mode::simulation) {
    previous_grid_current_ = false;  // walls may be edited from now on
    before_tick_grid_current_ = false;
    last_tick_still_ = false;
  }
  previous_in_simulation_ = mode_ == Mode::simulation;
}

template <typename World>
void SessionTracker::after_pass(const MachineReading& reading,
                                const World& world) {
  if (reading.polls == previous_reading_.polls) {  // the pass took a key
    mode_ = other_mode(mode_);
    return;
  }
  if (mode_ != Mode::simulation || reading.hides == previous_reading_.hides) {
    return;
  }
  last_pass_ticked_ = true;
  const harness::AgentTable& now = world().agents;
  // A tick that left every agent as it found them, as the tick before left
  // them, after one that did the same, is told as that one again: only its
  // number and its check are new. Most ticks of a session whose agents
  // have arrived are such ticks, and working each out afresh cost several
  // times the tick itself. (Unless kept since, the world at the last check
  // is the one the last tick left.)
  const bool still =
      !reading.mouse_left && !kept_since_tick_ && same_table(now, after_tick_);
  if (still && last_tick_still_) {
    ++last_tick_.number;
    last_row_.tick = last_tick_.number;
    last_row_.passes = reading.checks_answered;
    world_kept_ = true;
    return;
  }
  last_tick_still_ = still;
  TickReport report;
  report.number = last_tick_.number + 1;
  report.retargeted = reading.mouse_left;
  std::swap(before_tick_, previous_);  // kept again below, the tick ran
  std::swap(before_tick_grid_current_, previous_grid_current_);
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const auto i = static_cast<std::size_t>(id);
    const harness::Agent previous = before_tick_->agents[i];
    before_tick_->agents[i] =
        report.retargeted
            ? harness::retargeted(previous, reading.mouse_x, reading.mouse_y)
            : previous;
    report.outcomes[i] = classify_step(before_tick_->agents[i], now[i]);
  }
  last_tick_ = report;
  forget_changed_goals(before_tick_->agents);
  keep_outcomes();
  count_tick(reading.checks_answered, now);
  routes_.after_tick(last_tick_, *before_tick_, now);
  last_row_.reachable_missed = routes_.missed();
  after_tick_ = now;
}

std::optional<StepStory> SessionTracker::race_of(std::int32_t id) const {
  if (id < 1 || id > harness::AGENT_COUNT || last_tick_.number == 0) {
    return std::nullopt;
  }
  switch (last_tick_.outcomes[static_cast<std::size_t>(id)]) {
    case StepOutcome::detour_left:
    case StepOutcome::detour_right:
    case StepOutcome::no_route:
    case StepOutcome::gave_up: return explain_step(*before_tick_, id);
    default: return std::nullopt;
  }
}

void SessionTracker::forget_changed_goals(const harness::AgentTable& agents) {
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const harness::Agent& agent = agents[static_cast<std::size_t>(id)];
    LastingOutcomes& kept = lasting_[static_cast<std::size_t>(id)];
    for (std::optional<LastingNote>* note : {&kept.give_up, &kept.detour}) {
      if (*note && ((*note)->goal_x != agent.goal_x ||
                    (*note)->goal_y != agent.goal_y)) {
        note->reset();
      }
    }
  }
}

// A give-up from a leg can only have found the goal in the obstacle; one
// from a wall may also have met the border, which only the tick worked out
// again tells. Few ticks have such a give-up, so few are worked out.
void SessionTracker::keep_outcomes() {
  const harness::AgentTable& start = before_tick_->agents;
  std::int32_t last_wall_give_up = 0;
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const auto i = static_cast<std::size_t>(id);
    if (last_tick_.outcomes[i] == StepOutcome::gave_up &&
        start[i].follow != harness::FOLLOW_NONE) {
      last_wall_give_up = id;
    }
  }
  std::array<StepKind, harness::AGENT_COUNT + 1> kinds{};
  if (last_wall_give_up != 0) {
    TickReplay replay(*before_tick_);
    replay.step_to(last_wall_give_up + 1, kinds);
  }
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const auto i = static_cast<std::size_t>(id);
    LastingNote note{last_tick_.number, StepKind::resting, 0, 0};
    switch (last_tick_.outcomes[i]) {
      case StepOutcome::gave_up:
        note.kind =
            id <= last_wall_give_up && start[i].follow != harness::FOLLOW_NONE
                ? kinds[i]
                : StepKind::gave_up_goal_in_obstacle;
        note.goal_x = start[i].x;  // a give-up rests where it stood
        note.goal_y = start[i].y;
        lasting_[i].give_up = note;
        break;
      case StepOutcome::detour_left:
      case StepOutcome::detour_right:
        note.kind = last_tick_.outcomes[i] == StepOutcome::detour_left
                        ? StepKind::detour_left
                        : StepKind::detour_right;
        note.goal_x = start[i].goal_x;
        note.goal_y = start[i].goal_y;
        lasting_[i].detour = note;
        break;
      default: break;
    }
  }
}

void SessionTracker::count_tick(std::int64_t check,
                                const harness::AgentTable& now) {
  TimelineRow row;
  row.tick = last_tick_.number;
  row.passes = check;
  const harness::AgentTable& start = before_tick_->agents;
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const auto i = static_cast<std::size_t>(id);
    if (start[i].goal_x != after_tick_[i].goal_x ||
        start[i].goal_y != after_tick_[i].goal_y) {
      row.goal_changed = true;
    }
    switch (classify_agent(now[i])) {
      case AgentState::at_rest:
        ++(lasting_[i].give_up ? row.gave_up : row.at_goal);
        break;
      case AgentState::on_leg:
        ++(last_tick_.outcomes[i] == StepOutcome::no_route ? row.no_route
                                                           : row.on_leg);
        break;
      case AgentState::following_left: ++row.following_left; break;
      case AgentState::following_right: ++row.following_right; break;
    }
  }
  last_row_ = row;
}

}  // namespace inspector
