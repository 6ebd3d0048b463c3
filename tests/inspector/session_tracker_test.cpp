// The session tracker on the real program: modes, ticks and what the steps
// of a tick did, seen from a front end's seat.
#include "frontends/inspector/session_tracker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "frontends/inspector/world_snapshot.h"
#include "pc/keyboard_bios.h"
#include "pc/mouse_driver.h"
#include "shell/program.h"
#include "shell/world_state.h"
#include "support/program_runner.h"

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
  std::map<std::int64_t, inspector::AgentTable> tables;
  std::map<std::int64_t, int> hides;
  test_support::run_program([&](std::int64_t check) {
    tracker.at_check();
    seen[check] = {tracker.mode(), tracker.last_pass_ticked(),
                   tracker.ticks_seen()};
    if (tracker.last_pass_ticked()) reports[check] = tracker.last_tick();
    inspector::copy_agents(tables[check]);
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
    const handrail::Agent& before = tables[7][i];
    const handrail::Agent& after = tables[8][i];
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
