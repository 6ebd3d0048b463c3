// Wall following: one step around the marked obstacle on either hand.
#include "navigation/wall_following.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/arena_builders.h"
#include "shell/world_state.h"

namespace {

using namespace handrail;

using WallStep = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t,
                                  std::int32_t, std::int32_t&, std::int32_t&,
                                  std::int32_t&, std::int32_t&);

// ID + 1 serves as the foreign mark throughout, so a step that accepts just any mark, not this
// one, fails the foreign-mark cases.
constexpr std::int32_t ID = 6;

struct Cell {
  std::int32_t x;
  std::int32_t y;
};

// Sets marks only and leaves occupancy as it is, so a test can have a marked cell that is still
// free to walk on.
void mark(std::initializer_list<Cell> cells, std::int32_t id = ID) {
  for (const Cell& c : cells) mark_grid[c.x][c.y] = id;
}

// Occupies cells without giving them the id. Mark and occupancy are arranged apart because a step
// reads both: the wall cell must hold the id, the cell stepped onto must be free.
void wall(std::initializer_list<Cell> cells) {
  for (const Cell& c : cells) arena::add_wall(c.x, c.y);
}

class WallFollowing : public testing::Test {
 protected:
  // Runs once before each TEST_F, not between the rows of a table. The tests that loop over
  // arrangements clear the world again themselves.
  void SetUp() override { arena::clear_world(); }
};

// One call and its full result. Directions run clockwise on the screen from 0, which is y - 1: 2
// is x + 1, 4 is y + 1, 6 is x - 1, and the odd ones are the diagonals between. On the left hand
// the wall cell lies one direction before the step, on the right hand one after it.
struct StepCase {
  const char* what;
  void (*arrange)();
  WallStep step;
  Cell from;
  std::int32_t heading;
  std::int32_t direction;
  Cell next, wall_cell;
};

// Seen from (10, 10), directions 1, 2 and 3 are all marked and occupied. The left hand therefore
// ends on 4 with its wall at 3, the right hand on 0 with its wall at 1.
void wall_in_column_11() {
  wall({{11, 8}, {11, 9}, {11, 10}, {11, 11}, {11, 12}});
  mark({{11, 8}, {11, 9}, {11, 10}, {11, 11}, {11, 12}});
}

// Free cells holding the id: obstacle to the probe, open to the move.
void marked_free_cells() { mark({{11, 9}, {11, 10}}); }

// Occupied cells with a foreign mark or none, and a free cell with a foreign
// mark, around (10, 10); only (10, 11) holds ID.
void foreign_marks() {
  wall({{11, 9}, {11, 10}, {10, 11}});
  mark({{11, 10}}, ID + 1);
  mark({{10, 11}});
  mark({{9, 11}}, ID + 1);
}

// The cell behind (10, 10) is the last probe of both hands.
void only_behind_marked() {
  wall({{9, 10}});
  mark({{9, 10}});
}

// Two walls qualify here. The expected results equal those of the column alone, which shows that
// the marked cell behind is not taken while one ahead will do.
void wall_ahead_and_behind() {
  wall_in_column_11();
  only_behind_marked();
}

// The wall is straight ahead for heading 4 from (1, 50). The left step is direction 5 and lands in
// column 0, so this pins that the outermost column may be entered.
void obstacle_below_column_1() {
  wall({{1, 51}});
  mark({{1, 51}});
}

// The heading is 2 in all but the last two rows. In the foreign-mark rows only direction 4 holds
// ID: left takes 5, a free cell despite its foreign mark, and right takes 3.
TEST_F(WallFollowing, StepsOnBothHands) {
  const StepCase cases[] = {
      {"wall on the left",
       wall_in_column_11,
       wall_step_left,
       {10, 10},
       2,
       4,
       {10, 11},
       {11, 11}},
      {"wall on the right",
       wall_in_column_11,
       wall_step_right,
       {10, 10},
       2,
       0,
       {10, 9},
       {11, 9}},
      {"marked free cell, left",
       marked_free_cells,
       wall_step_left,
       {10, 10},
       2,
       2,
       {11, 10},
       {11, 9}},
      {"marked free cell, right",
       marked_free_cells,
       wall_step_right,
       {10, 10},
       2,
       1,
       {11, 9},
       {11, 10}},
      {"foreign marks, left",
       foreign_marks,
       wall_step_left,
       {10, 10},
       2,
       5,
       {9, 11},
       {10, 11}},
      {"foreign marks, right",
       foreign_marks,
       wall_step_right,
       {10, 10},
       2,
       3,
       {11, 11},
       {10, 11}},
      {"only behind, left: the eighth try",
       only_behind_marked,
       wall_step_left,
       {10, 10},
       2,
       7,
       {9, 9},
       {9, 10}},
      {"only behind, right: the eighth try",
       only_behind_marked,
       wall_step_right,
       {10, 10},
       2,
       5,
       {9, 11},
       {9, 10}},
      {"ahead before behind, left",
       wall_ahead_and_behind,
       wall_step_left,
       {10, 10},
       2,
       4,
       {10, 11},
       {11, 11}},
      {"ahead before behind, right",
       wall_ahead_and_behind,
       wall_step_right,
       {10, 10},
       2,
       0,
       {10, 9},
       {11, 9}},
      {"column 1, left onto the ring",
       obstacle_below_column_1,
       wall_step_left,
       {1, 50},
       4,
       5,
       {0, 51},
       {1, 51}},
      {"column 1, right",
       obstacle_below_column_1,
       wall_step_right,
       {1, 50},
       4,
       3,
       {2, 51},
       {1, 51}},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Walls and marks of the row before would otherwise stay and could qualify first.
    arena::clear_world();
    c.arrange();
    // No row expects -9, so an output the step fails to write shows up as a mismatch.
    std::int32_t next_x = -9, next_y = -9, wall_x = -9, wall_y = -9;
    EXPECT_EQ(c.step(c.from.x, c.from.y, c.heading, ID, next_x, next_y, wall_x,
                     wall_y),
              c.direction);
    EXPECT_EQ(next_x, c.next.x);
    EXPECT_EQ(next_y, c.next.y);
    EXPECT_EQ(wall_x, c.wall_cell.x);
    EXPECT_EQ(wall_y, c.wall_cell.y);
  }
}

// Around a lone marked wall: left steps go counter-clockwise on the screen,
// right steps clockwise, each with the wall as its wall cell, period four.
TEST_F(WallFollowing, CircuitsAroundASingleCell) {
  // The walk starts at (19, 20) heading 2, straight at the wall. The left hand has its wall at
  // direction 2 and steps 3 to (20, 21); from there the wall is at 0 and the step is 1, to (21,
  // 20).
  wall({{20, 20}});
  mark({{20, 20}});
  const struct {
    WallStep step;
    Cell visits[4];
    std::int32_t directions[4];
  } circuits[] = {
      {wall_step_left, {{20, 21}, {21, 20}, {20, 19}, {19, 20}}, {3, 1, 7, 5}},
      {wall_step_right, {{20, 19}, {21, 20}, {20, 21}, {19, 20}}, {1, 3, 5, 7}},
  };
  for (const auto& circuit : circuits) {
    std::int32_t x = 19, y = 20, heading = 2;
    // Eight steps make two laps. The second lap shows that the heading returned by the fourth step
    // leads into the same circuit again.
    for (int i = 0; i < 8; ++i) {
      std::int32_t wall_x = 0, wall_y = 0;
      // x and y are both input and output. This works because the step takes its position by value
      // and writes the next one through references.
      heading = circuit.step(x, y, heading, ID, x, y, wall_x, wall_y);
      ASSERT_EQ(heading, circuit.directions[i % 4]) << i;
      ASSERT_EQ(x, circuit.visits[i % 4].x) << i;
      ASSERT_EQ(y, circuit.visits[i % 4].y) << i;
      ASSERT_EQ(wall_x, 20);
      ASSERT_EQ(wall_y, 20);
    }
  }
}

// No qualifying neighbour: -1 from every heading on both hands, and the
// four outputs keep their values.
TEST_F(WallFollowing, NoQualifyingNeighbourLeavesTheOutputsAlone) {
  const struct {
    const char* what;
    void (*arrange)();
  } cases[] = {
      {"nothing marked around",
       [] {
         wall({{41, 40}, {40, 41}});
       }},
      {"only another id's marks",
       [] {
         wall({{41, 40}});
         mark({{41, 40}, {39, 39}}, ID + 1);
       }},
      {"all eight neighbours occupied and marked",
       [] {
         // Every neighbour could serve as the wall cell here, but none is free to step onto, so a
         // mark alone is not enough.
         arena::add_wall_outline(39, 39, 41, 41);
         mark({{39, 39},
               {40, 39},
               {41, 39},
               {41, 40},
               {41, 41},
               {40, 41},
               {39, 41},
               {39, 40}});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    arena::clear_world();
    c.arrange();
    for (WallStep step : {wall_step_left, wall_step_right}) {
      for (std::int32_t heading = 0; heading < 8; ++heading) {
        // Four different values, so that outputs written or swapped by mistake are noticed.
        std::int32_t next_x = 71, next_y = 72, wall_x = 73, wall_y = 74;
        EXPECT_EQ(step(40, 40, heading, ID, next_x, next_y, wall_x, wall_y),
                  -1);
        EXPECT_EQ(next_x, 71);
        EXPECT_EQ(next_y, 72);
        EXPECT_EQ(wall_x, 73);
        EXPECT_EQ(wall_y, 74);
      }
    }
  }
}

}  // namespace

// A probe's step reads marks only: where the cells holding the id are a
// group joined by edges that takes in every occupied cell beside it, a
// move cell beside a marked cell is free exactly when it is unmarked. Over
// a scene of walls and agents, some unmarked ones among them, and a group
// marked as the probes' marking marks it (from an occupied cell, over
// occupied cells), the marks-only step chooses what the full one does from
// every cell beside the group, every heading and on both hands.
TEST_F(WallFollowing, AProbesMarksOnlyStepMatchesTheFullStep) {
  arena::add_wall_rect(30, 30, 44, 30);
  arena::add_wall_rect(30, 31, 30, 44);
  arena::add_wall_rect(36, 36, 38, 38);  // apart: unmarked walls
  arena::add_wall(33, 33);
  std::int32_t id = 1;
  for (const Cell& agent : std::vector<Cell>{{31, 31},
                                             {32, 31},
                                             {31, 34},
                                             {35, 35},
                                             {39, 37},
                                             {45, 30},
                                             {34, 33},
                                             {33, 40},
                                             {44, 31},
                                             {40, 29}}) {
    arena::add_agent(id++, agent.x, agent.y);
  }
  // The marking's rule: every occupied cell joined by edges to (30, 30).
  std::vector<Cell> pending{{30, 30}};
  mark_grid[30][30] = ID;
  while (!pending.empty()) {
    const Cell cell = pending.back();
    pending.pop_back();
    for (const Cell step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
      const Cell next{cell.x + step.x, cell.y + step.y};
      if (occupancy_grid[next.x][next.y] != 0 &&
          mark_grid[next.x][next.y] != ID) {
        mark_grid[next.x][next.y] = ID;
        pending.push_back(next);
      }
    }
  }
  ASSERT_EQ(mark_grid[31][31], ID);  // agents beside the walls joined it
  ASSERT_EQ(mark_grid[45][30], ID);
  ASSERT_NE(mark_grid[36][36], ID);  // and the walls apart did not
  ASSERT_NE(mark_grid[34][33], ID);
  using wall_following_detail::CLOCKWISE;
  using wall_following_detail::COUNTER_CLOCKWISE;
  std::int32_t compared = 0;
  for (std::int32_t x = 28; x <= 47; ++x) {
    for (std::int32_t y = 27; y <= 47; ++y) {
      if (occupancy_grid[x][y] != 0) continue;  // probes stand on free cells
      const std::int32_t cell = x << 7 | y;
      for (std::int32_t heading = 0; heading < 8; ++heading) {
        SCOPED_TRACE(testing::Message()
                     << "(" << x << ", " << y << ") heading " << heading);
        EXPECT_EQ((wall_step_of_cell<CLOCKWISE, true>(cell, heading, ID)),
                  wall_step_of_cell<CLOCKWISE>(cell, heading, ID));
        EXPECT_EQ(
            (wall_step_of_cell<COUNTER_CLOCKWISE, true>(cell, heading, ID)),
            wall_step_of_cell<COUNTER_CLOCKWISE>(cell, heading, ID));
        compared +=
            wall_step_of_cell<CLOCKWISE>(cell, heading, ID) != -1 ? 1 : 0;
      }
    }
  }
  EXPECT_GT(compared, 200);  // the scene has many steps that move
}
