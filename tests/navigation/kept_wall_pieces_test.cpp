// Kept wall pieces: they serve a later tick only while the walls and the
// agents' ids are as they were.
#include "navigation/kept_wall_pieces.h"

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

class KeptWallPieces : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }
};

// Pieces numbered in one tick serve the next while the walls stay as they
// were. Between ticks walls are drawn and erased (joining two pieces,
// cutting one), agents are put elsewhere outside the agent step, as a
// restored world puts them, and an agent's id is left in a cell its record
// does not name, far from the walls and then beside one, where no kept
// list of neighbours names it: every marking of every tick still marks
// exactly the group it starts in.
TEST_F(KeptWallPieces, AcrossTicksWithWallsAndAgentsChanged) {
  // Two combs of 1,500 wall cells, their teeth apart, with agents between.
  for (std::int32_t x = 10; x <= 100; ++x) {
    arena::add_wall(x, 20);
    arena::add_wall(x, 90);
    if (x % 3 != 2) {
      for (std::int32_t y = 21; y <= 50; ++y) arena::add_wall(x, y);
      for (std::int32_t y = 60; y <= 89; ++y) arena::add_wall(x, y);
    }
  }
  const auto place_agents = [](std::int32_t row) {
    for (std::int32_t id = 1; id <= 30; ++id) {
      occupancy_grid[agents[id].x][agents[id].y] = 0;
      agents[id].x = 11 + 3 * id;
      agents[id].y = row;
      occupancy_grid[agents[id].x][agents[id].y] = id;
    }
  };
  struct Between {
    std::int32_t wall_x, wall_y, wall;  // a cell set to wall (1) or freed
    std::int32_t agents_row;            // 0: agents stay
    std::int32_t stray_x, stray_y;      // an id no record names, or 0
  };
  const Between changes[] = {
      {0, 0, 0, 45, 0, 0},    // walls as they were, agents elsewhere
      {0, 0, 0, 0, 0, 0},     // nothing changed
      {55, 55, 1, 0, 0, 0},   // a wall between the combs' teeth
      {55, 51, 1, 0, 0, 0},   // which now joins the combs
      {55, 51, 0, 0, 0, 0},   // and no more
      {10, 20, 0, 55, 0, 0},  // the first comb's corner gone
      {0, 0, 0, 0, 5, 5},     // an id with no record at its cell
      {0, 0, 0, 0, 0, 0},     // which stays there
      {0, 0, 0, 0, 50, 91},   // moved beside the second comb's base
      {0, 0, 0, 0, 0, 0},     // which stays there
  };
  std::mt19937 random(31);
  const auto pick = [&random](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  place_agents(55);
  std::int32_t stray_x = 0;
  std::int32_t stray_y = 0;
  for (const Between& change : changes) {
    if (change.wall_x != 0) {
      occupancy_grid[change.wall_x][change.wall_y] =
          change.wall != 0 ? WALL_CELL : 0;
    }
    if (change.agents_row != 0) place_agents(change.agents_row);
    if (change.stray_x != 0) {  // one stray id at a time
      if (stray_x != 0) occupancy_grid[stray_x][stray_y] = 0;
      stray_x = change.stray_x;
      stray_y = change.stray_y;
      occupancy_grid[stray_x][stray_y] = 40;
    }
    for (std::int32_t tick = 0; tick < 3; ++tick) {
      clear_grid(mark_grid);
      for (std::int32_t id = 1; id <= 30; ++id) {
        shared_marking_begin_step(id == 1);
        Agent& agent = agents[id];
        occupancy_grid[agent.x][agent.y] = 0;
        shared_marking_cell_freed(agent.x, agent.y);
        const std::int32_t start_x =
            pick(0, 1) == 0 ? 10 + 3 * pick(0, 30) : 55;
        const std::int32_t start_y = pick(0, 1) == 0 ? 20 : 90;
        if (occupancy_grid[start_x][start_y] != 0) {
          mark_obstacle_shared(start_x, start_y, id);
          ASSERT_EQ(cells_marked_with(id), plain_group(start_x, start_y))
              << "change to (" << change.wall_x << ", " << change.wall_y
              << "), stray at (" << stray_x << ", " << stray_y << "), tick "
              << tick << ", agent " << id;
        }
        const std::int32_t to_y = agent.y + pick(-1, 1);
        if (occupancy_grid[agent.x][to_y] == 0) agent.y = to_y;
        occupancy_grid[agent.x][agent.y] = id;
        shared_marking_cell_taken(agent.x, agent.y);
      }
    }
  }
}

// Pieces are kept only on the numbering their snapshot was taken on. A tick
// numbers a large piece (a snapshot is taken), the next numbers afresh and
// marks a small piece again and again by pieces (enough cells written to
// keep its pieces, too few numbered for a snapshot of their own), and the
// tick after must not take the first tick's snapshot, whose walls are the
// same, for its own: every marking marks exactly its group.
TEST_F(KeptWallPieces, OnlyTheNumberingTheSnapshotWasTakenOnIsKept) {
  arena::add_wall_rect(10, 10, 69, 59);   // 3,000 cells
  arena::add_wall_rect(80, 80, 99, 104);  // 500 cells
  struct Tick {
    const char* what;
    std::int32_t start_x, start_y;  // where every marking starts
    std::int32_t markings;
  };
  const Tick ticks[] = {
      {"the small piece, until pieces pay", 90, 90, 40},
      {"the large piece once: a snapshot", 30, 30, 1},
      {"afresh, the small piece again and again", 90, 90, 40},
      {"the large piece, with no snapshot of this numbering", 30, 30, 3},
  };
  marks_written_elsewhere();
  for (const Tick& tick : ticks) {
    SCOPED_TRACE(tick.what);
    clear_marks();
    for (std::int32_t id = 1; id <= tick.markings; ++id) {
      shared_marking_begin_step(id == 1);
      mark_obstacle_shared(tick.start_x, tick.start_y, id);
      ASSERT_EQ(cells_marked_with(id), plain_group(tick.start_x, tick.start_y))
          << "marking " << id;
    }
  }
}

}  // namespace
