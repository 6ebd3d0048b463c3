// The kept group: as agents leave it, join it and split it between the
// markings of one tick, every marking marks exactly the group it starts in.
#include "navigation/kept_group.h"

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

class KeptGroup : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }
};

// Pieces of a wall row joined by agents in its gaps and by one agent to a
// wall column below it: as agents leave the gaps, step into them and join
// or leave the column between markings, every marking of the tick marks
// exactly the group it starts in, whether it fills or finds the group by
// pieces.
TEST_F(KeptGroup, FollowsAgentsJoiningAndSplittingPieces) {
  for (std::int32_t x = 10; x <= 40; ++x) {
    if (x != 20 && x != 30) arena::add_wall(x, 50);
  }
  for (std::int32_t y = 52; y <= 60; ++y) arena::add_wall(25, y);
  occupancy_grid[20][50] = 7;
  occupancy_grid[30][50] = 8;
  occupancy_grid[25][51] = 9;
  struct Step {
    std::int32_t from_x, from_y, to_x, to_y, agent;  // agent 0: no move
    std::int32_t start_x, start_y;
  };
  const Step steps[] = {
      {0, 0, 0, 0, 0, 12, 50},      // filled: the group's first marking
      {0, 0, 0, 0, 0, 38, 50},      // by pieces: numbers them
      {0, 0, 0, 0, 0, 25, 58},      // the column, through agent 9
      {20, 50, 20, 49, 7, 12, 50},  // the row split at 20
      {20, 50, 20, 49, 7, 25, 55},  // (no move: agent 7 is gone already)
      {0, 0, 0, 0, 0, 20, 50},      // free: the row's two parts and agent 7
      {0, 0, 0, 0, 0, 70, 70},      // free, with nothing round it
      {25, 51, 24, 51, 9, 25, 56},  // the column on its own
      {20, 49, 20, 50, 7, 11, 50},  // the gap closed again
      {24, 51, 25, 51, 9, 20, 50},  // from an agent's cell: all of it
      {30, 50, 31, 49, 8, 40, 50},  // the right end cut off
      {31, 49, 30, 49, 8, 30, 49},  // an agent above the row's end
  };
  shared_marking_begin_step(true);
  std::int32_t id = 0;
  for (const Step& step : steps) {
    if (step.agent != 0 &&
        occupancy_grid[step.from_x][step.from_y] == step.agent) {
      move_agent_cell(step.from_x, step.from_y, step.to_x, step.to_y,
                      step.agent);
    }
    shared_marking_begin_step(false);
    ++id;
    mark_obstacle_shared(step.start_x, step.start_y, id);
    ASSERT_EQ(cells_marked_with(id), plain_group(step.start_x, step.start_y))
        << "marking " << id << " from (" << step.start_x << ", " << step.start_y
        << ")";
  }
}

// One agent leaving its cell beside a kept group and taking it again,
// thousands of times in one tick with a marking between: the group lists
// the cell again each time, and still marks exactly its cells once the
// list would run over.
TEST_F(KeptGroup, WithOneCellTakenAgainWithoutEnd) {
  for (std::int32_t x = 10; x <= 40; ++x) arena::add_wall(x, 50);
  occupancy_grid[25][51] = 9;
  shared_marking_begin_step(true);
  for (std::int32_t round = 0; round < 16000; ++round) {
    occupancy_grid[25][51] = 0;
    shared_marking_cell_freed(25, 51);
    occupancy_grid[25][51] = 9;
    shared_marking_cell_taken(25, 51);
    const std::int32_t id = 1 + round % AGENT_COUNT;
    shared_marking_begin_step(false);
    mark_obstacle_shared(20, 50, id);
    if (round % 500 == 0 || round > 15200) {
      ASSERT_EQ(cells_marked_with(id), plain_group(20, 50))
          << "round " << round;
    }
  }
}

}  // namespace
