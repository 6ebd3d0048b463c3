// Clearing mark_grid between ticks: only the columns the navigation marked
// since the last clear, so that a tick that marks little does not pay for
// sweeping all 60 KB of the grid.
#pragma once

#include <cstdint>

#include "shell/world_state.h"

namespace handrail {

// True while column x of mark_grid is known to hold no mark: set by the
// clear, and reset by every writer of a mark in the navigation. False at
// start-up, when nothing is known of what the grid holds. A flag a column
// costs a fill one store a cell, less than keeping a box up to date.
extern bool column_unmarked[ARENA_WIDTH];

// Leaves mark_grid all zero, as clear_grid(mark_grid) would, given that
// nothing but the navigation wrote a mark since the last call or since
// marks_written_elsewhere().
void clear_marks();

// For code that writes mark_grid itself (putting a saved world back): the
// next clear_marks() clears the whole grid.
void marks_written_elsewhere();

}  // namespace handrail
