// Clearing the marked columns: whichever columns were marked, the grid is
// all zero afterwards and every column is known unmarked again.
#include "navigation/mark_clearing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "navigation/cell_numbers.h"
#include "shell/world_state.h"

namespace {

using namespace handrail;

void expect_cleared() {
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    EXPECT_TRUE(column_unmarked[x]) << x;
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      ASSERT_EQ(mark_grid[x][y], 0) << x << ", " << y;
    }
  }
}

// Marks a column as the navigation's writers do: a cell, a list of cells
// and a run.
void mark_column(std::int32_t x, std::int32_t id) {
  write_mark(cell_number(x, 0), id);
  const std::int32_t cells[] = {cell_number(x, 5), cell_number(x, 9)};
  write_marks_of_cells(cells, 2, x, x, id);
  const std::int32_t start = cell_number(x, ARENA_HEIGHT / 2);
  const std::int32_t length = ARENA_HEIGHT / 2;
  write_marks_of_runs(&start, &length, 1, x, x, id);
}

TEST(MarkClearing, EveryPatternOfMarkedColumnsIsCleared) {
  std::vector<std::int32_t> every_tenth;
  for (std::int32_t x = 0; x < ARENA_WIDTH; x += 10) every_tenth.push_back(x);
  std::vector<std::int32_t> all;
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) all.push_back(x);
  const std::vector<std::int32_t> patterns[] = {
      {},
      {0},
      {ARENA_WIDTH - 1},
      {7, 8},  // either side of a boundary between flags read together
      {15, 16, 17, 63, 64, 112, 119},
      every_tenth,
      all,
  };
  marks_written_elsewhere();
  clear_marks();
  expect_cleared();
  std::int32_t id = 1;
  for (const auto& columns : patterns) {
    SCOPED_TRACE(columns.size());
    for (const std::int32_t x : columns) mark_column(x, id);
    clear_marks();
    expect_cleared();
    ++id;
  }
}

TEST(MarkClearing, AfterMarksWrittenElsewhereTheWholeGridIsCleared) {
  clear_marks();
  for (std::int32_t x = 0; x < ARENA_WIDTH; x += 3) mark_grid[x][x] = 5;
  mark_grid[ARENA_WIDTH - 1][ARENA_HEIGHT - 1] = 9;
  marks_written_elsewhere();
  clear_marks();
  expect_cleared();
}

}  // namespace
