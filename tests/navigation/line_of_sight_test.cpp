// Line of sight: which marked cells block the line to the goal.
#include "navigation/line_of_sight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/arena_builders.h"
#include "navigation/line_stepping.h"
#include "shell/world_state.h"

namespace {

using namespace handrail;

struct Cell {
  std::int32_t x;
  std::int32_t y;
};

class LineOfSight : public testing::Test {
 protected:
  void SetUp() override { arena::clear_world(); }
};

// line_is_clear answers 1 unless a cell it checks holds exactly ID. The table pins down the edges:
// the start is not checked, the goal is, marks that a diagonal passes only at their corners do not
// count, and occupancy without a mark is ignored.
TEST_F(LineOfSight, SingleMarkCases) {
  constexpr std::int32_t ID = 5;
  const struct {
    const char* what;
    Cell start, goal;
    std::vector<Cell> marks;        // cells holding ID
    std::vector<Cell> other_marks;  // cells holding another id
    std::vector<Cell> walls;        // occupied, unmarked
    std::int32_t clear;
  } cases[] = {
      {"start equals goal, both marked",
       {20, 20},
       {20, 20},
       {{20, 20}},
       {},
       {},
       1},
      {"start marked only", {20, 20}, {25, 22}, {{20, 20}}, {}, {}, 1},
      {"goal marked, from the right",
       {20, 20},
       {15, 20},
       {{15, 20}},
       {},
       {},
       0},
      {"goal marked, from a neighbour",
       {16, 21},
       {15, 20},
       {{15, 20}},
       {},
       {},
       0},
      {"goal marked, steep", {14, 40}, {15, 20}, {{15, 20}}, {}, {}, 0},
      {"(1, 1) to (5, 3), its second cell",
       {1, 1},
       {5, 3},
       {{3, 2}},
       {},
       {},
       0},
      {"(1, 1) to (5, 3), beside the line",
       {1, 1},
       {5, 3},
       {{3, 1}},
       {},
       {},
       1},
      {"diagonal squeeze between corner marks",
       {30, 30},
       {34, 34},
       {{31, 30}, {30, 31}, {33, 32}, {32, 33}},
       {},
       {},
       1},
      {"another id on the line", {30, 30}, {40, 30}, {}, {{35, 30}}, {}, 1},
      {"a wall without a mark on the line",
       {30, 30},
       {40, 30},
       {},
       {},
       {{35, 30}, {40, 30}},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The grids are global, so a case would inherit the last one's marks: (3, 2) from the sixth
    // case would block the seventh, which walks the same line and expects 1.
    arena::clear_world();
    for (const Cell& m : c.marks) mark_grid[m.x][m.y] = ID;
    // A different nonzero id shows that cells are compared with ID itself, not just tested for
    // holding a mark.
    for (const Cell& m : c.other_marks) mark_grid[m.x][m.y] = ID + 1;
    for (const Cell& w : c.walls) arena::add_wall(w.x, w.y);
    EXPECT_EQ(line_is_clear(c.start.x, c.start.y, c.goal.x, c.goal.y, ID),
              c.clear);
  }
}

// For each pair of end points around (30, 30): marking one cell of the
// leg's cells (leg_steps 0 .. major - 1) blocks the line, any other cell of
// the surrounding box does not.
TEST_F(LineOfSight, BlockedExactlyByTheCellsLineStepYields) {
  constexpr std::int32_t ID = 9;
  const Cell start{30, 30};
  for (std::int32_t dx = -5; dx <= 5; ++dx) {
    for (std::int32_t dy = -5; dy <= 5; ++dy) {
      const Cell goal{start.x + dx, start.y + dy};
      // Steps to the goal. For dx = dy = 0 it is 0, so the walk below does not run and even a mark
      // on the shared start and goal cell must leave the line clear.
      const std::int32_t major = std::max(std::abs(dx), std::abs(dy));
      // Indexed by offset from the start plus 6. Goals lie at most 5 away, so the box reaches one
      // cell past them. The start's own entry, [6][6], stays false.
      bool on_leg[13][13] = {};
      Cell current = start;
      for (std::int32_t k = 0; k < major; ++k) {
        std::int32_t nx = 0;
        std::int32_t ny = 0;
        line_step(start.x, start.y, goal.x, goal.y, current.x, current.y, k, nx,
                  ny);
        // For the goal (35, 32) the walk gives (31, 30), (32, 30), (33, 31), (34, 31) and (35,
        // 32), which sets [7][6], [8][6], [9][7], [10][7] and [11][8].
        on_leg[nx - start.x + 6][ny - start.y + 6] = true;
        current = Cell{nx, ny};
      }
      for (std::int32_t mx = -6; mx <= 6; ++mx) {
        for (std::int32_t my = -6; my <= 6; ++my) {
          mark_grid[start.x + mx][start.y + my] = ID;
          const std::int32_t expected = on_leg[mx + 6][my + 6] ? 0 : 1;
          ASSERT_EQ(line_is_clear(start.x, start.y, goal.x, goal.y, ID),
                    expected)
              << "to (" << goal.x << ", " << goal.y << ") marked ("
              << start.x + mx << ", " << start.y + my << ")";
          // One mark stands at a time: one left on the leg would block the line for the cells
          // tried after it.
          mark_grid[start.x + mx][start.y + my] = 0;
        }
      }
    }
  }
}

}  // namespace
