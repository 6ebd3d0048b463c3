// The remembered blocking cell: a line found blocked is answered from the
// cell that blocked it while that cell holds the id, and walked again in
// every other case, so the answer is always the walk's.
#include "navigation/blocking_cell_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/arena_builders.h"
#include "navigation/cell_numbers.h"
#include "navigation/line_of_sight.h"
#include "shell/world_state.h"

namespace {

using namespace handrail;

constexpr std::int32_t ID = 7;
constexpr std::int32_t OTHER_ID = 8;

// The line from (20, 30) to (40, 30) is blocked at (25, 30) first; each
// case then changes the marks on it and asks again.
TEST(BlockingCellMemory, AnswersAsTheWalkWouldAfterEveryChange) {
  const struct {
    const char* what;
    std::int32_t first_mark;  // what (25, 30) holds when asked again
    std::int32_t far_mark;    // what (35, 30) holds
    std::int32_t clear;
    std::int32_t remembered_x;  // where the line was last found blocked
  } cases[] = {
      {"same marks", ID, 0, 0, 25},
      {"first blocking cell unmarked", 0, 0, 1, 25},
      {"first unmarked, one further on", 0, ID, 0, 35},
      {"first holding another id", OTHER_ID, 0, 1, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    arena::clear_world();
    mark_grid[25][30] = ID;
    ASSERT_EQ(line_is_clear(20, 30, 40, 30, ID), 0);
    ASSERT_EQ(remembered_blocking_cell(20, 30, 40, 30), cell_number(25, 30));
    EXPECT_EQ(remembered_blocking_cell(20, 30, 40, 31), -1);  // another goal
    mark_grid[25][30] = c.first_mark;
    mark_grid[35][30] = c.far_mark;
    EXPECT_EQ(line_is_clear(20, 30, 40, 30, ID), c.clear);
    EXPECT_EQ(remembered_blocking_cell(20, 30, 40, 30),
              cell_number(c.remembered_x, 30));
  }
}

}  // namespace
