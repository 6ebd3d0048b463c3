// The watch: each pass of a mode polls the mouse exactly once, unless it
// found a key and returned, so a pass without a poll is a mode switch; in
// simulation mode every fifth polling pass is a movement tick, the only
// thing there that hides the cursor.
#include "soak/session_watch.h"

#include "pc/front_end.h"
#include "pc/machine_reads.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"
#include "support/arena_fixture.h"

namespace soak {
namespace {

constexpr int HIDE_CURSOR = 2;
constexpr int POSITION_AND_BUTTONS = 3;

}  // namespace

void SessionWatch::fail(const std::string& what) const {
  throw InvariantBroken("check " + std::to_string(checks_) + " (tick " +
                        std::to_string(ticks_) + "): " + what);
}

void SessionWatch::check_world() {
  ++invariant_checks_;
  if (const auto result = test_support::world_invariants_hold(); !result) {
    fail(result.message());
  }
  for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
    const handrail::Agent& agent = handrail::agents[id];
    if (!handrail::is_interior(agent.goal_x, agent.goal_y) ||
        !handrail::is_interior(agent.leg_x, agent.leg_y)) {
      fail("agent " + std::to_string(id) + " has its goal or leg outside");
    }
  }
}

void SessionWatch::at_check() {
  ++checks_;
  const int polls = pc::mouse_function_calls(POSITION_AND_BUTTONS);
  const int hides = pc::mouse_function_calls(HIDE_CURSOR);
  const int polled = polls - polls_;
  const int hid = hides - hides_;
  polls_ = polls;
  hides_ = hides;
  if (pc::mouse_cursor_flag() != 0) fail("the cursor is not shown");
  if (checks_ == 1) {  // start-up has just ended
    check_world();
    return;
  }
  if (polled == 0) {  // the pass took a key and the mode returned
    if (hid != 0) fail("a pass that took a key hid the cursor");
    simulation_ = !simulation_;
    simulation_passes_ = 0;
    ++mode_switches_;
    return;
  }
  if (polled != 1)
    fail("a pass polled the mouse " + std::to_string(polled) + " times");
  if (simulation_) {
    const bool tick = ++simulation_passes_ == handrail::TICK_DIVIDER;
    if (hid != (tick ? 1 : 0)) {
      fail(std::string(tick ? "a movement tick" : "a pass between ticks") +
           " hid the cursor " + std::to_string(hid) + " times");
    }
    if (!tick) return;
    simulation_passes_ = 0;
    ++ticks_;
  } else if (hid > 2) {
    fail("an edit pass hid the cursor " + std::to_string(hid) + " times");
  } else if (hid == 0) {
    return;
  }
  if (++drawing_passes_ % world_check_interval_ == 0) check_world();
}

}  // namespace soak
