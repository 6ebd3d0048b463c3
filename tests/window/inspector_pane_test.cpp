// The window inspector's own pieces: which cell a pixel of its view shows,
// which agent the pointer chooses, and the ticks-per-second figure.
#include "frontends/window/inspector_pane.h"

#include <gtest/gtest.h>

#include <optional>

namespace window {
namespace {

using inspector::Cell;
using namespace std::chrono_literals;

TEST(InspectorPane, ViewPixelsShowTheCellsOfTheArenaCopy) {
  constexpr int S = INSPECTOR_ARENA_SCALE;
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

TEST(InspectorPane, PointerChoosesTheAgentOnOrBesideTheCell) {
  inspector::WorldSnapshot world;
  const auto put = [&world](int x, int y, std::int32_t what) {
    world.occupancy[inspector::WorldSnapshot::index(x, y)] = what;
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

TEST(InspectorPane, TickMeterCountsTicksOverEachSecond) {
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

}  // namespace
}  // namespace window
