// The inspector's live view: which cell a pixel of the view shows, which
// agent the pointer chooses, the ticks-per-second figure, and the strip of
// the last ticks as a session draws it.
#include "frontends/inspector/live_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "frontends/inspector/session_tracker.h"
#include "frontends/inspector/timeline.h"
#include "pc/front_end.h"
#include "shell/world_state.h"
#include "tools/replay/runner.h"

namespace inspector {
namespace {

using namespace std::chrono_literals;

TEST(LiveView, ViewPixelsShowTheCellsOfTheArenaCopy) {
  constexpr int S = VIEW_ARENA_SCALE;
  const struct {
    int x, y;
    std::optional<Cell> cell;
  } cases[] = {
      {0, 0, Cell{0, 0}},
      {S - 1, S - 1, Cell{0, 0}},
      {S, 0, Cell{1, 0}},
      {10 * S + 1, 20 * S + S - 1, Cell{10, 20}},
      {120 * S - 1, 128 * S - 1, Cell{119, 127}},
      {120 * S, 0, std::nullopt},  // the panel's text, right of the copy
      {0, 128 * S, std::nullopt},  // below the copy
      {-1, 5, std::nullopt},
      {5, -1, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cell_in_view(c.x, c.y), c.cell) << c.x << "," << c.y;
  }
}

TEST(LiveView, PointerChoosesTheAgentOnOrBesideTheCell) {
  harness::WorldSnapshot world;
  const auto put = [&world](int x, int y, std::int32_t what) {
    world.occupancy[harness::WorldSnapshot::index(x, y)] = what;
  };
  put(10, 10, 7);
  put(11, 11, 3);
  put(9, 11, 5);
  put(30, 30, handrail::WALL_CELL);
  put(1, 1, 42);
  const struct {
    Cell cell;
    std::int32_t id;
  } cases[] = {
      {{10, 10}, 7},    // on the cell, though lower ids are beside it
      {{10, 11}, 3},    // beside three: the lowest id
      {{12, 12}, 3},    // corner to corner
      {{13, 13}, 0},    // two cells away is too far
      {{30, 30}, 0},    // a wall is no agent
      {{31, 31}, 0},    // nor beside one
      {{0, 0}, 42},     // at the arena's edge
      {{119, 127}, 0},  // the far corner, nothing around
  };
  for (const auto& c : cases) {
    EXPECT_EQ(agent_near(world, c.cell), c.id) << c.cell.x << "," << c.cell.y;
  }
}

TEST(LiveView, TickMeterCountsTicksOverEachSecond) {
  TickMeter meter;
  const Clock::time_point start{};
  EXPECT_FALSE(meter.ticks_per_second());
  // 60 ticks spread over the first second, one in every fifth check.
  for (int check = 0; check < 300; ++check) {
    meter.at_check(start + check * 1s / 300, check % 5 == 4);
  }
  EXPECT_FALSE(meter.ticks_per_second()) << "no whole second yet";
  meter.at_check(start + 1s, false);
  ASSERT_TRUE(meter.ticks_per_second());
  EXPECT_DOUBLE_EQ(*meter.ticks_per_second(), 60.0);
  // Then two seconds without a tick.
  meter.at_check(start + 3s, false);
  EXPECT_DOUBLE_EQ(*meter.ticks_per_second(), 0.0);
  // And 10 ticks over the next half second and a half.
  for (int i = 0; i < 10; ++i) meter.at_check(start + 3s + i * 100ms, true);
  meter.at_check(start + 4500ms, false);
  EXPECT_DOUBLE_EQ(*meter.ticks_per_second(), 10 / 1.5);
}

// A replay where the view follows every check and the pointer rests on the
// cell of agent 1's start; the view's image at the end.
struct ViewRun {
  RgbImage image;
  std::int64_t ticks = 0;
  TimelineRow last_row;
};

ViewRun run_view(const std::string& script) {
  ViewRun run;
  LiveView view;
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  bool pointed = false;
  replay::run_script(in, "s.txt", out, err, [&] {
    view.at_check(Clock::now());
    view.pass_begins();
    if (pc::video_mode() != pc::VIDEO_MODE_GRAPHICS) return;
    if (!pointed && handrail::agents[1].x != 0) {
      view.point_at(Cell{handrail::agents[1].x, handrail::agents[1].y});
      pointed = true;
    }
    if (const RgbImage* image = view.update(false)) {
      run.image = *image;
    }
  });
  return run;
}

// The strip chart under the copy of the arena: a pixel column for each of
// the last ticks, newest on the right, stacked from the bottom in the
// colours of the chart's bands. Agents sent to a far corner are all on a
// leg at first: the strip's right end is the leg's colour from top to
// bottom. The first tick, which had the goal change, is a white line.
TEST(LiveView, TheStripShowsTheLastTicks) {
  const ViewRun run = run_view(
      "key 0x3920\npasses 1\nmouse 118 126 1\npasses 1\nmouse 118 126 0\n"
      "passes 51\n");  // ten ticks
  ASSERT_EQ(run.image.height(), VIEW_HEIGHT);
  const int right = handrail::ARENA_WIDTH * VIEW_ARENA_SCALE - 1;
  const Rgb leg = chart_bands()[3].colour;
  EXPECT_STREQ(chart_bands()[3].name, "on a leg");
  for (int y = STRIP_TOP; y < STRIP_TOP + STRIP_HEIGHT; ++y) {
    EXPECT_EQ(run.image.at(right, y), leg) << "row " << y;
  }
  // Ten ticks are ten columns; left of them the strip is still empty.
  const int bottom = STRIP_TOP + STRIP_HEIGHT - 1;
  EXPECT_EQ(run.image.at(right - 8, bottom), leg);
  EXPECT_EQ(run.image.at(right - 9, bottom), (Rgb{255, 255, 255}));
  EXPECT_EQ(run.image.at(right - 10, bottom), (Rgb{0, 0, 0}));
}

// LAST TICK is the tick's own cost: from its pass's start to the next
// check. Passes run again unseen (going back, an undo), which no front end
// starts with pass_begins, cost no tick anything, however long they take.
TEST(LiveView, TheLastTickIsTheTicksOwnCostNotAReplays) {
  const std::string script =
      "key 0x3920\npasses 1\nmouse 118 126 1\npasses 1\nmouse 118 126 0\n"
      "passes 400\n";
  LiveView view;
  Clock::time_point now{};
  std::int64_t check = 0;
  std::optional<double> worst;
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  replay::run_script(in, "s.txt", out, err, [&] {
    ++check;
    const bool seen = check < 100 || check > 300;  // 100..300 run unseen
    now += seen ? 2ms : 100ms;
    view.at_check(now);
    if (view.last_tick_ms() && (!worst || *view.last_tick_ms() > *worst)) {
      worst = view.last_tick_ms();
    }
    if (seen) view.pass_begins(now + 1ms);  // each pass takes 1 ms
  });
  ASSERT_TRUE(worst.has_value());
  EXPECT_DOUBLE_EQ(*worst, 1.0);
  ASSERT_TRUE(view.last_tick_ms().has_value());
  EXPECT_DOUBLE_EQ(*view.last_tick_ms(), 1.0);
}

// A pinned agent stays chosen while the pointer is over others, and running
// on to its next detour or give-up stops at the check after the very tick
// in which a tracker following the same session saw one; the pin then
// clears to give the pointer back.
TEST(LiveView, APinnedAgentIsFollowedToItsNextDetourOrGiveUp) {
  // A wall across most of the arena, then every agent sent past it.
  std::string script;
  for (int x = 1; x <= 110; ++x) {
    script += "mouse " + std::to_string(x) + " 64 1\npasses 1\n";
  }
  script +=
      "mouse 110 64 0\npasses 1\nkey 0x3920\npasses 1\n"
      "mouse 118 126 1\npasses 1\nmouse 118 126 0\npasses 4000\n";
  LiveView view;
  SessionTracker tracker;
  std::int32_t pinned = 0;
  std::int64_t reached_at_tick = -1;
  std::int64_t first_event_tick = -1;
  bool chosen_kept = true;
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  replay::run_script(in, "s.txt", out, err, [&] {
    view.at_check(Clock::now());
    tracker.at_check();
    view.pass_begins();
    if (pc::video_mode() != pc::VIDEO_MODE_GRAPHICS) return;
    if (pinned == 0 && handrail::agents[1].x != 0) {
      // The first agent above the wall, to be pinned.
      for (std::int32_t id = 1; id <= 100 && pinned == 0; ++id) {
        if (handrail::agents[id].y < 60) {
          pinned =
              view.pin_at(Cell{handrail::agents[id].x, handrail::agents[id].y});
        }
      }
      ASSERT_NE(pinned, 0);
      EXPECT_TRUE(view.watch_pinned());
    }
    // The pointer over another agent all along.
    const std::int32_t other = pinned == 1 ? 2 : 1;
    view.point_at(Cell{handrail::agents[other].x, handrail::agents[other].y});
    view.update(false);
    chosen_kept = chosen_kept && view.chosen() == pinned;
    if (tracker.last_pass_ticked() && first_event_tick < 0) {
      const StepOutcome outcome =
          tracker.last_tick().outcomes[static_cast<std::size_t>(pinned)];
      if (outcome == StepOutcome::detour_left ||
          outcome == StepOutcome::detour_right ||
          outcome == StepOutcome::gave_up) {
        first_event_tick = tracker.ticks_seen();
      }
    }
    if (view.watched_event_reached()) reached_at_tick = tracker.ticks_seen();
  });
  ASSERT_GT(first_event_tick, 0) << "agent " << pinned << " never detoured";
  EXPECT_EQ(reached_at_tick, first_event_tick);
  EXPECT_FALSE(view.watching());
  EXPECT_TRUE(chosen_kept);
  EXPECT_EQ(view.pinned(), pinned);
  // A pin on an empty cell clears it; the pointer chooses again.
  EXPECT_EQ(view.pin_at(Cell{60, 64}), 0);
  EXPECT_EQ(view.pinned(), 0);
  EXPECT_FALSE(view.watch_pinned()) << "nothing pinned to run on to";
}

}  // namespace
}  // namespace inspector
