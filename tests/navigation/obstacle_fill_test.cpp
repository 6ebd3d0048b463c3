// The plain fill: exactly the start cell and the occupied cells joined to
// it, for any shape up to the whole interior, every marked column flagged.
#include "navigation/obstacle_fill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "fixtures/arena_builders.h"
#include "marking_checks.h"
#include "navigation/mark_clearing.h"
#include "navigation/obstacle_fill.h"
#include "navigation/shared_marking.h"
#include "shell/world_state.h"
#include "support/arena_fixture.h"

namespace {

using namespace handrail;
using namespace marking_checks;

class ObstacleFill : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }
};

TEST_F(ObstacleFill, WallsWithAGapAndAnAgentAtACorner) {
  const CellSet joined = {{5, 5}, {6, 5}, {7, 5}, {7, 6}, {7, 7}};
  CellSet through_gap = joined;
  through_gap.insert({3, 5});
  through_gap.insert({4, 5});
  const struct {
    std::int32_t x, y;
    CellSet marked;
  } cases[] = {
      {6, 5, joined},   {7, 6, joined},       {4, 5, through_gap},
      {8, 8, {{8, 8}}}, {20, 20, {{20, 20}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from (" << c.x << ", " << c.y << ")");
    arena::clear_world();
    arena::draw_arena({"#.###",  // row 5 from column 3
                       "....#",  //
                       "....#",  //
                       ".....A"},
                      3, 5);
    fill_obstacle(c.x, c.y, 3);
    EXPECT_EQ(cells_marked_with(3), c.marked);
  }
}

TEST_F(ObstacleFill, AgentsJoinThroughAnEdgeNotThroughACorner) {
  arena::draw_arena({"A##..",  // row 40 from column 40
                     "...#B",  //
                     "..C.."},
                    40, 40);
  fill_obstacle(41, 40, 7);
  EXPECT_EQ(cells_marked_with(7), (CellSet{{40, 40}, {41, 40}, {42, 40}}));
  fill_obstacle(44, 41, 8);
  EXPECT_EQ(cells_marked_with(8), (CellSet{{43, 41}, {44, 41}}));
  EXPECT_EQ(cells_marked_with(7).size(), 3u);
}

// Marks of another agent are replaced inside the set and kept outside it,
// and marking again from the same cell changes nothing.
TEST_F(ObstacleFill, OverwritesOnlyInsideTheSetAndIsIdempotent) {
  arena::add_wall_rect(50, 50, 54, 52);
  arena::add_wall_rect(56, 50, 57, 52);
  for (std::int32_t x = 1; x <= INTERIOR_MAX_X; ++x) {
    for (std::int32_t y = 1; y <= INTERIOR_MAX_Y; ++y) mark_grid[x][y] = 12;
  }
  fill_obstacle(52, 51, 4);
  CellSet block;
  for (std::int32_t x = 50; x <= 54; ++x) {
    for (std::int32_t y = 50; y <= 52; ++y) block.insert({x, y});
  }
  EXPECT_EQ(cells_marked_with(4), block);
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      const bool ring = !is_interior(x, y);
      const std::int32_t expected = block.count({x, y}) ? 4 : (ring ? 0 : 12);
      ASSERT_EQ(mark_grid[x][y], expected) << x << "," << y;
    }
  }
  static std::int32_t before[ARENA_WIDTH][ARENA_HEIGHT];
  std::memcpy(before, mark_grid, sizeof before);
  fill_obstacle(52, 51, 4);
  EXPECT_EQ(std::memcmp(before, mark_grid, sizeof before), 0);
}

// Filled interiors and outlines along its edge: everything reached, the
// ring never marked.
TEST_F(ObstacleFill, ShapesReachingTheEdgeOfTheInterior) {
  const struct {
    const char* what;
    std::int32_t x0, y0, x1, y1;
    bool outline;
    std::int32_t start_x, start_y;
    std::size_t marked;
  } cases[] = {
      {"whole interior from the middle", 1, 1, 118, 126, false, 60, 60, 14868},
      {"whole interior from a corner", 1, 1, 118, 126, false, 118, 126, 14868},
      {"outline of the interior", 1, 1, 118, 126, true, 1, 64, 484},
      {"column 1", 1, 1, 1, 126, false, 1, 1, 126},
      {"column 118", 118, 1, 118, 126, false, 118, 100, 126},
      {"row 1", 1, 1, 118, 1, false, 30, 1, 118},
      {"row 126", 1, 126, 118, 126, false, 118, 126, 118},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    arena::clear_world();
    if (c.outline) {
      arena::add_wall_outline(c.x0, c.y0, c.x1, c.y1);
    } else {
      arena::add_wall_rect(c.x0, c.y0, c.x1, c.y1);
    }
    marks_written_elsewhere();
    clear_marks();
    fill_obstacle(c.start_x, c.start_y, 1);
    EXPECT_TRUE(marked_columns_flagged());
    const CellSet marked = cells_marked_with(1);
    EXPECT_EQ(marked.size(), c.marked);
    for (const auto& [x, y] : marked) {
      ASSERT_NE(occupancy_grid[x][y], 0) << x << "," << y;
    }
    EXPECT_TRUE(test_support::world_invariants_hold());
  }
}

// One-cell-wide columns one cell apart, joined alternately at the top and
// the bottom: 7,492 cells in one chain, marked from its far end.
TEST_F(ObstacleFill, WindingSerpentineIsMarkedCompletely) {
  CellSet serpentine;
  for (std::int32_t x = 1; x <= 117; x += 2) {
    for (std::int32_t y = 1; y <= 126; ++y) serpentine.insert({x, y});
    if (x < 117) serpentine.insert({x + 1, ((x - 1) / 2) % 2 == 0 ? 126 : 1});
  }
  for (const auto& [x, y] : serpentine) arena::add_wall(x, y);
  ASSERT_EQ(serpentine.size(), 59u * 126u + 58u);
  fill_obstacle(117, 126, 2);  // the free end of the last column
  EXPECT_EQ(cells_marked_with(2), serpentine);
  arena::clear_world();
  for (const auto& [x, y] : serpentine) arena::add_wall(x, y);
  fill_obstacle(2, 1, 2);  // free start between the first two columns
  CellSet with_start = serpentine;
  with_start.insert({2, 1});
  EXPECT_EQ(cells_marked_with(2), with_start);
}

// Random columns of vertical runs, from short broken ones to runs that fill
// most of a column up to the ring, so that spans of every length end at
// every distance from the top and the bottom of the interior.
TEST_F(ObstacleFill, RandomRunsMarkWhatAPlainFillReaches) {
  std::mt19937 random(15);
  const auto pick = [&random](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  for (const std::int32_t longest_run : {1, 3, 6, 20, 126}) {
    for (std::int32_t layout = 0; layout < 20; ++layout) {
      arena::clear_world();
      for (std::int32_t x = 1; x <= 118; ++x) {
        for (std::int32_t y = 1; y <= 126;) {
          const std::int32_t run = pick(1, longest_run);
          if (pick(0, 2) != 0) {
            for (std::int32_t r = y; r < y + run && r <= 126; ++r) {
              arena::add_wall(x, r);
            }
          }
          y += run + pick(0, 1);
        }
      }
      marks_written_elsewhere();
      clear_marks();
      const std::int32_t x = pick(1, 118);
      const std::int32_t y = pick(1, 126);
      fill_obstacle(x, y, 3);
      ASSERT_TRUE(marked_columns_flagged());
      ASSERT_EQ(cells_marked_with(3), plain_group(x, y))
          << "runs up to " << longest_run << ", layout " << layout << ", from ("
          << x << ", " << y << ")";
    }
  }
}

}  // namespace
