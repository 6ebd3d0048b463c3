// Wall pieces: numbered and listed within a tick, or given up when the
// lists run over, the markings they serve are exact.
#include "navigation/wall_pieces.h"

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

class WallPieces : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }
};

// A grid holding far more agents' ids beside walls than a tick lists:
// the pieces give up and the markings fill, still exactly.
TEST_F(WallPieces, WithMoreAgentCellsThanListed) {
  for (std::int32_t x = 1; x <= 118; ++x) {
    for (std::int32_t y = 1; y <= 126; ++y) {
      if (y % 2 == 1) arena::add_wall(x, y);
      if (y % 2 == 0) occupancy_grid[x][y] = 9;
    }
  }
  shared_marking_begin_step(true);
  for (std::int32_t id = 1; id <= 10; ++id) {
    shared_marking_begin_step(false);
    mark_obstacle_shared(5, 5, id);
    ASSERT_EQ(cells_marked_with(id), plain_group(5, 5)) << "marking " << id;
  }
}

}  // namespace
