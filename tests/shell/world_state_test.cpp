// The shared tables and the grid layout.
#include "shell/world_state.h"

#include <gtest/gtest.h>

namespace {

using namespace handrail;

TEST(DirectionTables, AreEachOthersInverse) {
  for (std::int32_t d = 0; d < 8; ++d) {
    const DirectionStep step = DIRECTION_STEP[d];
    EXPECT_EQ(DIRECTION_OF_DELTA[(step.dy + 1) * 3 + (step.dx + 1)], d);
    // Clockwise on screen: the next code is the step turned 45 degrees
    // clockwise (y grows downward).
    const DirectionStep next = DIRECTION_STEP[(d + 1) % 8];
    EXPECT_GT(step.dx * next.dy - step.dy * next.dx, 0) << d;
  }
  EXPECT_EQ(DIRECTION_OF_DELTA[4], -1);
  EXPECT_EQ(DIRECTION_STEP[0].dx, 0);
  EXPECT_EQ(DIRECTION_STEP[0].dy, -1);  // code 0 is up
}

TEST(Grids, AreIndexedColumnFirst) {
  const std::int32_t* flat = &occupancy_grid[0][0];
  occupancy_grid[3][5] = 77;
  EXPECT_EQ(flat[3 * 128 + 5], 77);
  clear_grid(occupancy_grid);
  EXPECT_EQ(flat[3 * 128 + 5], 0);
  EXPECT_EQ(sizeof occupancy_grid, 15360 * sizeof(std::int32_t));
  EXPECT_EQ(sizeof agents / sizeof agents[0], 101u);
}

}  // namespace
