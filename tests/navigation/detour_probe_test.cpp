// Detour probes: steps counted up to the clear line, bounded by the limit.
#include "navigation/detour_probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "fixtures/arena_builders.h"
#include "navigation/obstacle_fill.h"
#include "shell/world_state.h"

namespace {

using namespace handrail;

class DetourProbe : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }
};

// The goal inside a closed ring of cells marked 1, far from the obstacle,
// so that every line to it is blocked.
constexpr std::int32_t HIDDEN_GOAL_X = 80;
constexpr std::int32_t HIDDEN_GOAL_Y = 82;
void hide_the_goal() {
  for (std::int32_t i = 0; i < 5; ++i) {
    mark_grid[78 + i][80] = mark_grid[78 + i][84] = 1;
    mark_grid[78][80 + i] = mark_grid[82][80 + i] = 1;
  }
}

TEST_F(DetourProbe, FirstStepAlreadyClearCountsZero) {
  arena::add_wall(30, 50);
  fill_obstacle(30, 50, 1);
  EXPECT_EQ(probe_side(FOLLOW_RIGHT, 29, 50, 2, 40, 50, 1), 0);
  EXPECT_EQ(probe_side(FOLLOW_LEFT, 29, 50, 2, 40, 50, 1), 0);
}

// A comb: a spine along row 100 (columns 10..110) with four teeth of 51
// cells going up from it in columns 20, 24, 28, 32, and the goal below the
// spine. Walking right along the top, each tooth costs 2 * 51 + 2 steps;
// from (12, 99) the 500th step is the first below the spine's right end,
// (110, 101), where the line to the goal clears. Starting one cell further
// on or back shifts the count by one, across the limit.
TEST_F(DetourProbe, CountsUpToTheLimitAndNoFurther) {
  arena::add_wall_rect(10, 100, 110, 100);
  for (std::int32_t x = 20; x <= 32; x += 4) {
    arena::add_wall_rect(x, 49, x, 99);
  }
  fill_obstacle(10, 100, 1);
  const struct {
    std::int32_t start_x;
    std::int32_t count;
  } cases[] = {{13, 498}, {12, 499}, {11, NO_ROUTE}};
  for (const auto& c : cases) {
    EXPECT_EQ(probe_side(FOLLOW_RIGHT, c.start_x, 99, 2, 60, 110, 1), c.count)
        << "from (" << c.start_x << ", 99)";
  }
  static_assert(PROBE_LIMIT == 500);
}

// Each way a probe can fail: a wall step finding nothing, a step onto the
// border ring, and circling a lone cell while the goal stays hidden.
TEST_F(DetourProbe, NoRoute) {
  // Nothing marked next to the start cell.
  arena::add_wall(30, 30);
  fill_obstacle(30, 30, 1);
  EXPECT_EQ(probe_side(FOLLOW_LEFT, 60, 60, 2, 70, 60, 1), NO_ROUTE);
  EXPECT_EQ(probe_side(FOLLOW_RIGHT, 60, 60, 2, 70, 60, 1), NO_ROUTE);

  // The right probe climbs a wall up to row 1 and steps onto the ring.
  arena::clear_world();
  arena::add_wall_rect(30, 1, 30, 30);
  fill_obstacle(30, 10, 1);
  EXPECT_EQ(probe_side(FOLLOW_RIGHT, 29, 10, 2, 50, 10, 1), NO_ROUTE);
  EXPECT_EQ(probe_side(FOLLOW_LEFT, 29, 10, 2, 50, 10, 1), 21);

  // Circling the lone cell (20, 20) forever; the goal sits in a closed ring
  // of cells marked with the same id far away.
  arena::clear_world();
  arena::add_wall(20, 20);
  fill_obstacle(20, 20, 1);
  hide_the_goal();
  EXPECT_EQ(probe_side(FOLLOW_LEFT, 19, 20, 2, HIDDEN_GOAL_X, HIDDEN_GOAL_Y, 1),
            NO_ROUTE);
  EXPECT_EQ(
      probe_side(FOLLOW_RIGHT, 19, 20, 2, HIDDEN_GOAL_X, HIDDEN_GOAL_Y, 1),
      NO_ROUTE);
}

// A probe going round its obstacle with the goal hidden stops once it is
// back in a state it had, at most a step after the first repeat: when its
// first step is on the circuit, and when it is off it (from a start
// diagonal to a corner, the first step comes onto a side with a heading the
// circuit never has there). Either way the answer is NO_ROUTE and the walk
// ends on the circuit.
TEST_F(DetourProbe, GoingRoundInACircleEndsTheProbeEarly) {
  const struct {
    const char* what;
    std::int32_t start_x, start_y, heading;
    std::int32_t way_on;   // steps before the first on the circuit
    std::int32_t circuit;  // states of the circuit
  } cases[] = {
      {"first step on the circuit", 19, 21, 2, 0, 16},
      {"first step off the circuit", 19, 19, 0, 1, 16},
  };
  arena::add_wall_rect(20, 20, 24, 22);  // 5 x 3: a circuit of 16 cells
  fill_obstacle(20, 20, 1);
  hide_the_goal();
  for (const auto& c : cases) {
    for (std::int32_t side : {FOLLOW_LEFT, FOLLOW_RIGHT}) {
      SCOPED_TRACE(testing::Message() << c.what << ", side " << side);
      EXPECT_EQ(probe_side(side, c.start_x, c.start_y, c.heading, HIDDEN_GOAL_X,
                           HIDDEN_GOAL_Y, 1),
                NO_ROUTE);
      const ProbeWalkEnd end = last_probe_walk(side);
      // It steps onto the circuit, round it, and at most once more.
      const std::int32_t first_repeat = c.way_on + c.circuit + 1;
      EXPECT_GE(end.steps, first_repeat);
      EXPECT_LE(end.steps, first_repeat + 1);
      // The last cell stood on is beside the obstacle, on the circuit.
      const std::int32_t x = end.cell >> 7;
      const std::int32_t y = end.cell & 127;
      EXPECT_TRUE(x >= 19 && x <= 25 && y >= 19 && y <= 23 &&
                  occupancy_grid[x][y] == 0)
          << x << ", " << y;
    }
  }
}

TEST_F(DetourProbe, WritesNothing) {
  arena::add_wall_rect(30, 40, 30, 60);
  arena::add_agent(1, 29, 50);
  fill_obstacle(30, 50, 1);
  static std::int32_t occupancy[ARENA_WIDTH][ARENA_HEIGHT];
  static std::int32_t marks[ARENA_WIDTH][ARENA_HEIGHT];
  std::memcpy(occupancy, occupancy_grid, sizeof occupancy);
  std::memcpy(marks, mark_grid, sizeof marks);
  const Agent before = agents[1];
  EXPECT_EQ(probe_side(FOLLOW_LEFT, 29, 50, 2, 50, 50, 1), 10);
  EXPECT_EQ(probe_side(FOLLOW_RIGHT, 29, 50, 2, 50, 50, 1), 10);
  EXPECT_EQ(std::memcmp(occupancy, occupancy_grid, sizeof occupancy), 0);
  EXPECT_EQ(std::memcmp(marks, mark_grid, sizeof marks), 0);
  EXPECT_EQ(std::memcmp(&before, &agents[1], sizeof before), 0);
}

}  // namespace
