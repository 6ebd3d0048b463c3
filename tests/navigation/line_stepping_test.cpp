// Line stepping: the cells of a leg and the direction into each.
#include "navigation/line_stepping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "shell/world_state.h"

namespace {

using namespace handrail;

struct Cell {
  std::int32_t x;
  std::int32_t y;
};

TEST(LineStep, KnownLegsCellForCellAndCodeForCode) {
  const struct {
    Cell leg, goal;
    std::int32_t leg_steps;
    Cell current, next;
    std::int32_t direction;
  } cases[] = {
      // x major
      {{1, 1}, {5, 3}, 0, {1, 1}, {2, 1}, 2},
      {{1, 1}, {5, 3}, 1, {2, 1}, {3, 2}, 3},
      {{1, 1}, {5, 3}, 2, {3, 2}, {4, 2}, 2},
      {{1, 1}, {5, 3}, 3, {4, 2}, {5, 3}, 3},
      // y major
      {{10, 10}, {9, 14}, 0, {10, 10}, {10, 11}, 4},
      {{10, 10}, {9, 14}, 1, {10, 11}, {10, 12}, 4},
      {{10, 10}, {9, 14}, 2, {10, 12}, {10, 13}, 4},
      {{10, 10}, {9, 14}, 3, {10, 13}, {9, 14}, 5},
      // minor 1: the only diagonal step is the last one
      {{1, 1}, {5, 2}, 0, {1, 1}, {2, 1}, 2},
      {{1, 1}, {5, 2}, 1, {2, 1}, {3, 1}, 2},
      {{1, 1}, {5, 2}, 2, {3, 1}, {4, 1}, 2},
      {{1, 1}, {5, 2}, 3, {4, 1}, {5, 2}, 3},
      // a tie is a pure diagonal
      {{5, 5}, {2, 2}, 0, {5, 5}, {4, 4}, 7},
      {{5, 5}, {2, 2}, 1, {4, 4}, {3, 3}, 7},
      {{5, 5}, {2, 2}, 2, {3, 3}, {2, 2}, 7},
      // start equal to goal: the walk never leaves it
      {{7, 7}, {7, 7}, 0, {7, 7}, {7, 7}, -1},
      {{7, 7}, {7, 7}, 5, {7, 7}, {7, 7}, -1},
      {{7, 7}, {7, 7}, 124, {7, 7}, {7, 7}, -1},
      // past the goal the same pattern continues
      {{1, 1}, {5, 3}, 4, {5, 3}, {6, 3}, 2},
      {{1, 1}, {5, 3}, 5, {6, 3}, {7, 4}, 3},
      {{1, 1}, {5, 3}, 6, {7, 4}, {8, 4}, 2},
      // a negative count takes no step
      {{1, 1}, {5, 3}, -1, {1, 1}, {1, 1}, -1},
      {{10, 10}, {9, 14}, -7, {10, 10}, {10, 10}, -1},
      // a current cell more than a step away gets no direction
      {{1, 1}, {5, 3}, 3, {1, 1}, {5, 3}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "(" << c.leg.x << ", " << c.leg.y << ") -> (" << c.goal.x
                 << ", " << c.goal.y << ") leg_steps " << c.leg_steps);
    std::int32_t next_x = -99;
    std::int32_t next_y = -99;
    const std::int32_t direction =
        line_step(c.leg.x, c.leg.y, c.goal.x, c.goal.y, c.current.x,
                  c.current.y, c.leg_steps, next_x, next_y);
    EXPECT_EQ(next_x, c.next.x);
    EXPECT_EQ(next_y, c.next.y);
    EXPECT_EQ(direction, c.direction);
  }
}

// After k steps the major axis has moved k cells and the minor one
// floor(k * minor / major); the walk ends on the goal. Checked for every
// delta up to 9 cells in each direction, each step fed the previous cell.
TEST(LineStep, EveryLegMovesTheMinorAxisByTheFloorOfItsShare) {
  const Cell start{60, 60};
  for (std::int32_t dx = -9; dx <= 9; ++dx) {
    for (std::int32_t dy = -9; dy <= 9; ++dy) {
      const std::int32_t adx = std::abs(dx);
      const std::int32_t ady = std::abs(dy);
      const std::int32_t major = adx >= ady ? adx : ady;
      const std::int32_t sx = (dx > 0) - (dx < 0);
      const std::int32_t sy = (dy > 0) - (dy < 0);
      Cell current = start;
      for (std::int32_t k = 1; k <= major; ++k) {
        const Cell expected =
            adx >= ady ? Cell{start.x + sx * k, start.y + sy * (k * ady / adx)}
                       : Cell{start.x + sx * (k * adx / ady), start.y + sy * k};
        std::int32_t next_x = 0;
        std::int32_t next_y = 0;
        const std::int32_t direction =
            line_step(start.x, start.y, start.x + dx, start.y + dy, current.x,
                      current.y, k - 1, next_x, next_y);
        ASSERT_EQ(next_x, expected.x) << dx << "," << dy << " k " << k;
        ASSERT_EQ(next_y, expected.y) << dx << "," << dy << " k " << k;
        const std::int32_t move_x = expected.x - current.x;
        const std::int32_t move_y = expected.y - current.y;
        ASSERT_EQ(direction, DIRECTION_OF_DELTA[(move_y + 1) * 3 + move_x + 1]);
        ASSERT_EQ(DIRECTION_STEP[direction].dx, move_x);
        ASSERT_EQ(DIRECTION_STEP[direction].dy, move_y);
        current = expected;
      }
      EXPECT_EQ(current.x, start.x + dx);
      EXPECT_EQ(current.y, start.y + dy);
    }
  }
}

}  // namespace
