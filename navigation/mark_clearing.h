// Answers: clear_grid(mark_grid), as the reference's movement tick clears.
// Invariant: a column whose flag says unmarked holds no mark.
// Stale when a mark is written; fed by the writers below, the only ones.
//
// Clearing mark_grid between ticks: only the columns the navigation marked
// since the last clear, so that a tick that marks little does not pay for
// sweeping all 60 KB of the grid. A flag a column costs a fill one store a
// cell, less than keeping a box up to date.
#pragma once

#include <cstdint>

#include "navigation/cell_numbers.h"
#include "shell/world_state.h"

namespace handrail {

// True while column x of mark_grid is known to hold no mark: set by the
// clear, reset by the writers below. False at start-up, when nothing is known
// of what the grid holds.
extern bool column_unmarked[ARENA_WIDTH];

// The navigation writes marks only through these, which clear the flags of
// the columns they write, so that no writer can leave a marked column
// flagged unmarked.

// Writes id into the cell numbered `cell`.
inline void write_mark(std::int32_t cell, std::int32_t id) {
  mark_grid[column_of(cell)][row_of(cell)] = id;
  column_unmarked[column_of(cell)] = false;
}

// A wall piece's write, as one list of cells or as runs down columns,
// lying in columns first_column..last_column (the piece's box): the flags
// once a column of the box, not once a cell or a run, which in the comb's
// ticks, mostly such writes, cost a tenth more instructions.
inline void mark_columns(std::int32_t first_column, std::int32_t last_column) {
  for (std::int32_t x = first_column; x <= last_column; ++x) {
    column_unmarked[x] = false;
  }
}

// Writes id into the count cells numbered in `cells`.
inline void write_marks_of_cells(const std::int32_t* cells, std::int32_t count,
                                 std::int32_t first_column,
                                 std::int32_t last_column, std::int32_t id) {
  mark_columns(first_column, last_column);
  std::int32_t* marks = &mark_grid[0][0];
  // Unrolled natively, where it takes a fifth of the worst ticks'
  // instructions off; in WebAssembly the plain loop ran a tenth faster.
#if !defined(__wasm__)
#pragma GCC unroll 4
#endif
  for (std::int32_t i = 0; i < count; ++i) marks[cells[i]] = id;
}

// Writes id into `count` runs, run r the run_lengths[r] cells down a column
// from cell number run_starts[r]: a store after another that the compiler
// does several at a time.
inline void write_marks_of_runs(const std::int32_t* run_starts,
                                const std::int32_t* run_lengths,
                                std::int32_t count, std::int32_t first_column,
                                std::int32_t last_column, std::int32_t id) {
  mark_columns(first_column, last_column);
  std::int32_t* marks = &mark_grid[0][0];
  for (std::int32_t r = 0; r < count; ++r) {
    std::int32_t* run = marks + run_starts[r];
    const std::int32_t length = run_lengths[r];
    for (std::int32_t k = 0; k < length; ++k) run[k] = id;
  }
}

// Leaves mark_grid all zero, as clear_grid(mark_grid) would, given that
// nothing but the writers above wrote a mark since the last call or since
// marks_written_elsewhere().
void clear_marks();

// For code that writes mark_grid itself (putting a saved world back): the
// next clear_marks() clears the whole grid.
void marks_written_elsewhere();

}  // namespace handrail
