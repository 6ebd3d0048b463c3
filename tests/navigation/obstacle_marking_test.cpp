// Obstacle marking: exactly the start cell and the occupied cells joined to
// it, for any shape up to the whole interior.
#include "navigation/obstacle_marking.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "fixtures/arena_builders.h"
#include "navigation/shared_marking.h"
#include "shell/world_state.h"
#include "support/arena_fixture.h"

namespace {

using namespace handrail;
using CellSet = std::set<std::pair<std::int32_t, std::int32_t>>;

CellSet cells_marked_with(std::int32_t id) {
  CellSet cells;
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      if (mark_grid[x][y] == id) cells.insert({x, y});
    }
  }
  return cells;
}

class ObstacleMarking : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }
};

TEST_F(ObstacleMarking, WallsWithAGapAndAnAgentAtACorner) {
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
    mark_obstacle(c.x, c.y, 3);
    EXPECT_EQ(cells_marked_with(3), c.marked);
  }
}

TEST_F(ObstacleMarking, AgentsJoinThroughAnEdgeNotThroughACorner) {
  arena::draw_arena({"A##..",  // row 40 from column 40
                     "...#B",  //
                     "..C.."},
                    40, 40);
  mark_obstacle(41, 40, 7);
  EXPECT_EQ(cells_marked_with(7), (CellSet{{40, 40}, {41, 40}, {42, 40}}));
  mark_obstacle(44, 41, 8);
  EXPECT_EQ(cells_marked_with(8), (CellSet{{43, 41}, {44, 41}}));
  EXPECT_EQ(cells_marked_with(7).size(), 3u);
}

// Marks of another agent are replaced inside the set and kept outside it,
// and marking again from the same cell changes nothing.
TEST_F(ObstacleMarking, OverwritesOnlyInsideTheSetAndIsIdempotent) {
  arena::add_wall_rect(50, 50, 54, 52);
  arena::add_wall_rect(56, 50, 57, 52);
  for (std::int32_t x = 1; x <= INTERIOR_MAX_X; ++x) {
    for (std::int32_t y = 1; y <= INTERIOR_MAX_Y; ++y) mark_grid[x][y] = 12;
  }
  mark_obstacle(52, 51, 4);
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
  mark_obstacle(52, 51, 4);
  EXPECT_EQ(std::memcmp(before, mark_grid, sizeof before), 0);
}

// Filled interiors and outlines along its edge: everything reached, the
// ring never marked.
TEST_F(ObstacleMarking, ShapesReachingTheEdgeOfTheInterior) {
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
    mark_obstacle(c.start_x, c.start_y, 1);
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
TEST_F(ObstacleMarking, WindingSerpentineIsMarkedCompletely) {
  CellSet serpentine;
  for (std::int32_t x = 1; x <= 117; x += 2) {
    for (std::int32_t y = 1; y <= 126; ++y) serpentine.insert({x, y});
    if (x < 117) serpentine.insert({x + 1, ((x - 1) / 2) % 2 == 0 ? 126 : 1});
  }
  for (const auto& [x, y] : serpentine) arena::add_wall(x, y);
  ASSERT_EQ(serpentine.size(), 59u * 126u + 58u);
  mark_obstacle(117, 126, 2);  // the free end of the last column
  EXPECT_EQ(cells_marked_with(2), serpentine);
  arena::clear_world();
  for (const auto& [x, y] : serpentine) arena::add_wall(x, y);
  mark_obstacle(2, 1, 2);  // free start between the first two columns
  CellSet with_start = serpentine;
  with_start.insert({2, 1});
  EXPECT_EQ(cells_marked_with(2), with_start);
}

// The cells a plain breadth-first fill from (x, y) reaches: the start cell
// and the occupied cells joined to it through their sides.
CellSet reference_group(std::int32_t x, std::int32_t y) {
  CellSet group{{x, y}};
  std::vector<std::pair<std::int32_t, std::int32_t>> queue{{x, y}};
  for (std::size_t i = 0; i < queue.size(); ++i) {
    const auto [cx, cy] = queue[i];
    const std::pair<std::int32_t, std::int32_t> sides[] = {
        {cx, cy - 1}, {cx + 1, cy}, {cx, cy + 1}, {cx - 1, cy}};
    for (const auto& side : sides) {
      if (occupancy_grid[side.first][side.second] != 0 &&
          group.insert(side).second) {
        queue.push_back(side);
      }
    }
  }
  return group;
}

// Random columns of vertical runs, from short broken ones to runs that fill
// most of a column up to the ring, so that spans of every length end at
// every distance from the top and the bottom of the interior.
TEST_F(ObstacleMarking, RandomRunsMarkWhatAPlainFillReaches) {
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
      clear_grid(mark_grid);
      const std::int32_t x = pick(1, 118);
      const std::int32_t y = pick(1, 126);
      mark_obstacle(x, y, 3);
      ASSERT_EQ(cells_marked_with(3), reference_group(x, y))
          << "runs up to " << longest_run << ", layout " << layout << ", from ("
          << x << ", " << y << ")";
    }
  }
}

// The world a test of the shared marking steps through: walls that stay,
// and agents' cells that move as agent_step moves them, each cell taken
// reported.
void move_agent_cell(std::int32_t from_x, std::int32_t from_y,
                     std::int32_t to_x, std::int32_t to_y, std::int32_t id) {
  occupancy_grid[from_x][from_y] = 0;
  shared_marking_cell_freed(from_x, from_y);
  occupancy_grid[to_x][to_y] = id;
  shared_marking_cell_taken(to_x, to_y);
}

// Pieces of a wall row joined by agents in its gaps and by one agent to a
// wall column below it: as agents leave the gaps, step into them and join
// or leave the column between markings, every marking of the tick marks
// exactly the group it starts in, whether it fills or finds the group by
// pieces.
TEST_F(ObstacleMarking, SharedMarkingFollowsAgentsJoiningAndSplittingPieces) {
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
    ASSERT_EQ(cells_marked_with(id),
              reference_group(step.start_x, step.start_y))
        << "marking " << id << " from (" << step.start_x << ", " << step.start_y
        << ")";
  }
}

// Random ticks of agents among wall stripes and solid blocks, each agent lifted
// off its cell while it marks, as agent_step does, and moved to a free side
// cell after: every marking marks exactly the group it starts in, in ticks
// where groups are met again and again and in ticks after ones whose pieces did
// not pay.
TEST_F(ObstacleMarking, SharedMarkingAlikeInRandomTicks) {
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
    for (std::int32_t tick = 0; tick < 4; ++tick) {
      clear_grid(mark_grid);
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
        ASSERT_EQ(cells_marked_with(id), reference_group(start_x, start_y))
            << "layout " << layout << ", tick " << tick << ", agent " << id;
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

// Pieces numbered in one tick serve the next while the walls stay as they
// were. Between ticks walls are drawn and erased (joining two pieces,
// cutting one), agents are put elsewhere outside the agent step, as a
// restored world puts them, and an agent's id is left in a cell its record
// does not name: every marking of every tick still marks exactly the group
// it starts in.
TEST_F(ObstacleMarking, SharedMarkingAcrossTicksWithWallsAndAgentsChanged) {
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
  };
  std::mt19937 random(31);
  const auto pick = [&random](std::int32_t low, std::int32_t high) {
    return std::uniform_int_distribution<std::int32_t>(low, high)(random);
  };
  place_agents(55);
  for (const Between& change : changes) {
    if (change.wall_x != 0) {
      occupancy_grid[change.wall_x][change.wall_y] =
          change.wall != 0 ? WALL_CELL : 0;
    }
    if (change.agents_row != 0) place_agents(change.agents_row);
    if (change.stray_x != 0)
      occupancy_grid[change.stray_x][change.stray_y] = 40;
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
          ASSERT_EQ(cells_marked_with(id), reference_group(start_x, start_y))
              << "change to (" << change.wall_x << ", " << change.wall_y
              << "), tick " << tick << ", agent " << id;
        }
        const std::int32_t to_y = agent.y + pick(-1, 1);
        if (occupancy_grid[agent.x][to_y] == 0) agent.y = to_y;
        occupancy_grid[agent.x][agent.y] = id;
        shared_marking_cell_taken(agent.x, agent.y);
      }
    }
  }
}

// One agent leaving its cell beside a kept group and taking it again,
// thousands of times in one tick with a marking between: the group lists
// the cell again each time, and still marks exactly its cells once the
// list would run over.
TEST_F(ObstacleMarking, SharedMarkingWithOneCellTakenAgainWithoutEnd) {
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
      ASSERT_EQ(cells_marked_with(id), reference_group(20, 50))
          << "round " << round;
    }
  }
}

// A grid holding far more agents' ids beside walls than a tick lists:
// the pieces give up and the markings fill, still exactly.
TEST_F(ObstacleMarking, SharedMarkingWithMoreAgentCellsThanListed) {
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
    ASSERT_EQ(cells_marked_with(id), reference_group(5, 5)) << "marking " << id;
  }
}

}  // namespace
