// The session tracker on the real program: modes, ticks and what the steps
// of a tick did, seen from a front end's seat.
#include "frontends/inspector/session_tracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#include "pc/machine_reads.h"
#include "shell/program.h"
#include "shell/world_state.h"
#include "support/program_runner.h"
#include "tools/replay/runner.h"

namespace {

using inspector::Mode;
using inspector::StepOutcome;

constexpr std::uint16_t SPACE = 0x3920;

void mouse_at(int x, int y, int buttons) {
  pc::move_mouse(pc::MOUSE_UNITS_PER_PIXEL_X * x, y);
  pc::set_mouse_buttons(buttons);
}

// A free cell of row 30, for a wall to go on.
int free_x() {
  int x = 1;
  while (handrail::occupancy_grid[x][30] != 0) ++x;
  return x;
}

struct Seen {
  Mode mode;
  bool ticked;
  std::int64_t ticks;
};

// A session: space at check 2 (to simulation), the left button held at
// (60, 60) from check 3 to check 7, space at check 20 (back to edit), a wall
// drawn in edit mode at check 22, Esc at check 30. What the tracker says at
// the start of every check, before the check's input.
TEST(SessionTracker, ModesAndTicksOfASession) {
  inspector::SessionTracker tracker;
  std::map<std::int64_t, Seen> seen;
  std::map<std::int64_t, inspector::TickReport> reports;
  std::map<std::int64_t, harness::AgentTable> tables;
  std::map<std::int64_t, int> hides;
  test_support::run_program([&](std::int64_t check) {
    tracker.at_check();
    seen[check] = {tracker.mode(), tracker.last_pass_ticked(),
                   tracker.ticks_seen()};
    if (tracker.last_pass_ticked()) reports[check] = tracker.last_tick();
    harness::copy_agents(tables[check]);
    hides[check] = pc::mouse_function_calls(2);
    if (check == 2 || check == 20) pc::type_key(SPACE);
    if (check == 3) mouse_at(60, 60, pc::MOUSE_BUTTON_LEFT);
    if (check == 8) mouse_at(60, 60, 0);
    if (check == 22) mouse_at(free_x(), 30, pc::MOUSE_BUTTON_LEFT);
    if (check == 23) mouse_at(free_x(), 30, 0);
    if (check == 30) pc::type_key(handrail::KEY_ESCAPE);
  });
  ASSERT_EQ(seen.size(), 30u);
  for (const auto& [check, s] : seen) {
    SCOPED_TRACE(testing::Message() << "check " << check);
    // Check 2 takes the space; passes 3..7 are simulation passes 1..5.
    const Mode mode = check <= 2    ? Mode::edit
                      : check <= 20 ? Mode::simulation
                                    : Mode::edit;
    EXPECT_EQ(s.mode, mode);
    // Ticks in the passes of checks 7, 12 and 17, seen at the next check.
    const bool ticked = check == 8 || check == 13 || check == 18;
    EXPECT_EQ(s.ticked, ticked);
    EXPECT_EQ(s.ticks, check < 8 ? 0 : check < 13 ? 1 : check < 18 ? 2 : 3);
  }
  // The wall drawn in edit mode hid the cursor, and was no tick.
  EXPECT_EQ(hides[23], hides[22] + 1);

  ASSERT_TRUE(reports.count(8) && reports.count(13));
  EXPECT_TRUE(reports[8].retargeted);  // the button was held in that pass
  EXPECT_FALSE(reports[13].retargeted);
  // In the first tick everyone was on a fresh leg to (60, 60): each agent
  // that changed cell moved, arrived or started a detour, each other one
  // found no route or gave up.
  for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
    const auto i = static_cast<std::size_t>(id);
    const harness::Agent& before = tables[7][i];
    const harness::Agent& after = tables[8][i];
    const bool moved = before.x != after.x || before.y != after.y;
    const StepOutcome outcome = reports[8].outcomes[i];
    SCOPED_TRACE(testing::Message() << "agent " << id);
    if (moved) {
      EXPECT_TRUE(outcome == StepOutcome::moved ||
                  outcome == StepOutcome::arrived ||
                  outcome == StepOutcome::detour_left ||
                  outcome == StepOutcome::detour_right);
    } else {
      EXPECT_TRUE(outcome == StepOutcome::no_route ||
                  outcome == StepOutcome::gave_up);
    }
    // Judged from the records before the retarget, every agent would have
    // been at rest: the stop on entry put them there.
    if (before.x == 60 && before.y == 60) {
      EXPECT_EQ(outcome, StepOutcome::resting);
    } else {
      EXPECT_NE(outcome, StepOutcome::resting);
    }
  }
}

TEST(SessionTracker, StartedLateTheModeIsNotKnown) {
  inspector::SessionTracker tracker;
  test_support::run_program([&](std::int64_t check) {
    if (check >= 3) tracker.at_check();
    if (check == 5) {
      EXPECT_EQ(tracker.mode(), Mode::not_known);
      pc::type_key(handrail::KEY_ESCAPE);
    }
  });
}

TEST(SessionTracker, WithoutAMouseDriverTheModeIsNotKnown) {
  inspector::SessionTracker tracker;
  std::vector<Mode> modes;
  test_support::run_program(
      [&](std::int64_t check) {
        tracker.at_check();
        modes.push_back(tracker.mode());
        if (check == 3) pc::type_key(handrail::KEY_ESCAPE);
      },
      [] { pc::set_mouse_installed(false); });
  EXPECT_EQ(modes, std::vector<Mode>(3, Mode::not_known));
}

TEST(TickReport, IdsWithAnOutcomeInIdOrder) {
  inspector::TickReport report;
  report.outcomes[3] = StepOutcome::gave_up;
  report.outcomes[77] = StepOutcome::gave_up;
  report.outcomes[100] = StepOutcome::no_route;
  EXPECT_EQ(report.ids_with(StepOutcome::gave_up),
            (std::vector<std::int32_t>{3, 77}));
  EXPECT_EQ(report.ids_with(StepOutcome::no_route),
            (std::vector<std::int32_t>{100}));
}

}  // namespace

namespace {

// A 3 x 3 block of wall with its centre as the goal: agents give up against
// it, others detour round agents resting beside it. Then a click elsewhere.
std::string block_session(int passes_before_second_click) {
  std::string script;
  for (int y = 61; y <= 63; ++y) {
    for (int x = 58; x <= 60; ++x) {
      script += "mouse " + std::to_string(x) + " " + std::to_string(y) +
                " 1\npasses 1\n";
    }
  }
  script += "mouse 60 63 0\nkey 0x3920\npasses 1\n";
  script += "mouse 59 62 1\npasses 1\nmouse 59 62 0\n";
  script += "passes " + std::to_string(passes_before_second_click) + "\n";
  script += "mouse 20 20 1\npasses 1\nmouse 20 20 0\npasses 20\n";
  return script;
}

// What a give-up and a detour leave on an agent's record lasts, tick after
// tick, until its goal changes; the give-up's tick and reason are those of
// the tick in which its step gave up.
TEST(SessionTracker, OutcomesLastUntilTheGoalChanges) {
  inspector::SessionTracker tracker;
  std::map<std::int32_t, std::int64_t> gave_up_in;  // id -> tick
  std::map<std::int32_t, std::int64_t> detoured_in;
  bool second_click_seen = false;
  std::int64_t second_click_tick = 0;  // the first tick with the new goal
  std::int64_t ticks_after_give_ups = 0;
  std::istringstream script(block_session(600));
  std::ostringstream out;
  std::ostringstream err;
  const int status = replay::run_script(script, "s.txt", out, err, [&] {
    tracker.at_check();
    if (!tracker.last_pass_ticked()) return;
    const inspector::TickReport& tick = tracker.last_tick();
    const harness::Agent& first = tracker.before_last_tick().agents[1];
    if (first.goal_x == 20 && first.goal_y == 20 && !second_click_seen) {
      second_click_seen = true;
      second_click_tick = tick.number;
    }
    for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
      const StepOutcome outcome = tick.outcomes[static_cast<std::size_t>(id)];
      if (outcome == StepOutcome::gave_up) gave_up_in[id] = tick.number;
      if (outcome == StepOutcome::detour_left ||
          outcome == StepOutcome::detour_right) {
        detoured_in[id] = tick.number;
      }
      const inspector::LastingOutcomes& kept = tracker.lasting(id);
      SCOPED_TRACE(testing::Message()
                   << "tick " << tick.number << ", agent " << id);
      if (second_click_seen) {  // nothing kept from before the new goal
        if (kept.give_up) {
          EXPECT_GE(kept.give_up->tick, second_click_tick);
        }
        if (kept.detour) {
          EXPECT_GE(kept.detour->tick, second_click_tick);
        }
        continue;
      }
      if (gave_up_in.count(id)) {
        ASSERT_TRUE(kept.give_up.has_value());
        EXPECT_EQ(kept.give_up->tick, gave_up_in[id]);
        EXPECT_EQ(kept.give_up->kind,
                  inspector::StepKind::gave_up_goal_in_obstacle);
      } else {
        EXPECT_FALSE(kept.give_up.has_value());
      }
      // A detour's note goes with the give-up that may follow it only when
      // the goal changes; a give-up makes the goal the agent's own cell.
      if (detoured_in.count(id) && !gave_up_in.count(id)) {
        ASSERT_TRUE(kept.detour.has_value());
        EXPECT_EQ(kept.detour->tick, detoured_in[id]);
      }
    }
    if (!gave_up_in.empty() && !second_click_seen) ++ticks_after_give_ups;
  });
  EXPECT_EQ(status, 0) << err.str();
  EXPECT_TRUE(second_click_seen);
  EXPECT_GE(gave_up_in.size(), 5u);
  EXPECT_GE(detoured_in.size(), 5u);
  EXPECT_GT(ticks_after_give_ups, 100);
}

}  // namespace

namespace {

// The tracker keeps its copy of the grid by moving the agents that moved;
// the world a tick started from must still be the world the check before
// the tick saw, cell for cell, through ticks that move agents, ticks that
// move none (the agents at rest after arriving), a goal held down, and a
// second stretch of simulation mode after walls were drawn in edit mode.
TEST(SessionTracker, TheWorldATickStartedFromIsTheOneTheCheckBeforeSaw) {
  std::string script = block_session(400);
  script += "key 0x3920\npasses 2\n";  // to edit mode: walls on row 90
  for (int x = 30; x <= 90; ++x) {
    script += "mouse " + std::to_string(x) + " 90 1\npasses 1\n";
  }
  script += "mouse 90 90 0\nkey 0x3920\npasses 2\n";  // simulation again
  script += "mouse 60 110 1\npasses 12\nmouse 60 110 0\npasses 600\n";
  inspector::SessionTracker tracker;
  harness::Grid grid_before{};
  harness::AgentTable agents_before{};
  std::int64_t ticks = 0;
  std::int64_t ticks_moving_none = 0;
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  const int status = replay::run_script(in, "s.txt", out, err, [&] {
    tracker.at_check();
    if (tracker.last_pass_ticked()) {
      ++ticks;
      const harness::WorldSnapshot& before = tracker.before_last_tick();
      ASSERT_EQ(before.occupancy, grid_before) << "tick " << ticks;
      harness::AgentTable now{};
      harness::copy_agents(now);
      bool moved = false;
      for (std::size_t i = 1; i <= handrail::AGENT_COUNT; ++i) {
        ASSERT_EQ(before.agents[i].x, agents_before[i].x) << "tick " << ticks;
        ASSERT_EQ(before.agents[i].y, agents_before[i].y) << "tick " << ticks;
        moved = moved || now[i].x != agents_before[i].x ||
                now[i].y != agents_before[i].y;
      }
      if (!moved) ++ticks_moving_none;
    }
    harness::copy_occupancy(grid_before);
    harness::copy_agents(agents_before);
  });
  ASSERT_EQ(status, 0) << err.str();
  EXPECT_GT(ticks, 200);
  EXPECT_GT(ticks_moving_none, 10);
}

}  // namespace
