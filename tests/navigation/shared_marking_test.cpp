// The shared marking as the agent step runs it, tick after tick: fills,
// searches by pieces and kept groups, as the tick's account chooses, all
// mark exactly the group a plain fill reaches.
#include "navigation/shared_marking.h"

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

class SharedMarking : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }
};

// Random ticks of agents among wall stripes and solid blocks, each agent lifted
// off its cell while it marks, as agent_step does, and moved to a free side
// cell after: every marking marks exactly the group it starts in, in ticks
// where groups are met again and again and in ticks after ones whose pieces did
// not pay.
TEST_F(SharedMarking, AlikeInRandomTicks) {
  std::mt19937 random(27);
  const auto pick = [&random](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  for (std::int32_t layout = 0; layout < 12; ++layout) {
    arena::clear_world();
    const std::int32_t gap = pick(2, 4);
    for (std::int32_t y = 4; y <= 122; y += gap) {
      for (std::int32_t x = 3; x <= 116; ++x) {
        if (pick(0, 9) != 0) arena::add_wall(x, y);
      }
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> block_cells;
    for (std::int32_t block = 0; block < 4; ++block) {  // solid, with holes
      const std::int32_t left = pick(3, 100);
      const std::int32_t top = pick(3, 100);
      const std::int32_t right = left + pick(3, 16);
      const std::int32_t bottom = top + pick(3, 16);
      for (std::int32_t x = left; x < right; ++x) {
        for (std::int32_t y = top; y < bottom; ++y) {
          if (occupancy_grid[x][y] == 0 && pick(0, 19) != 0) {
            arena::add_wall(x, y);
            block_cells.emplace_back(x, y);
          }
        }
      }
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> agent_cells;
    for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
      std::int32_t x = 0;
      std::int32_t y = 0;
      do {
        x = pick(3, 116);
        y = pick(3, 122);
      } while (occupancy_grid[x][y] != 0);
      occupancy_grid[x][y] = id;
      agent_cells.emplace_back(x, y);
    }
    marks_written_elsewhere();
    for (std::int32_t tick = 0; tick < 4; ++tick) {
      clear_marks();  // as the movement tick clears
      for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
        shared_marking_begin_step(id == 1);
        auto& [x, y] = agent_cells[id - 1];
        occupancy_grid[x][y] = 0;
        shared_marking_cell_freed(x, y);
        // The obstacle beside the agent, else a cell of a block, which
        // groups are then met by many markings a tick.
        auto [start_x, start_y] = block_cells[pick(
            0, static_cast<std::int32_t>(block_cells.size()) - 1)];
        for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{1, 0},
                                     std::pair{0, 1}, std::pair{-1, 0}}) {
          if (occupancy_grid[x + dx][y + dy] != 0) {
            start_x = x + dx;
            start_y = y + dy;
          }
        }
        if (pick(0, 4) == 0) {  // its own cell, free, as a kept wall can be
          start_x = x;
          start_y = y;
        }
        mark_obstacle_shared(start_x, start_y, id);
        ASSERT_EQ(cells_marked_with(id), plain_group(start_x, start_y))
            << "layout " << layout << ", tick " << tick << ", agent " << id;
        ASSERT_TRUE(marked_columns_flagged());
        const std::int32_t side = pick(0, 3);
        const std::int32_t to_x = x + (side == 1) - (side == 3);
        const std::int32_t to_y = y + (side == 2) - (side == 0);
        if (is_interior(to_x, to_y) && occupancy_grid[to_x][to_y] == 0) {
          x = to_x;
          y = to_y;
        }
        occupancy_grid[x][y] = id;
        shared_marking_cell_taken(x, y);
      }
    }
  }
}

}  // namespace
