// Clearing mark_grid between ticks: only the box of cells the navigation
// marked since the last clear, so that a tick that marks little does not
// pay for sweeping all 60 KB of the grid.
#pragma once

#include <cstdint>

#include "shell/world_state.h"

namespace handrail {

// The columns and rows every mark written since the last clear lies in;
// empty (min above max) when nothing was marked.
struct MarkedBox {
  std::int32_t min_x;
  std::int32_t max_x;
  std::int32_t min_y;
  std::int32_t max_y;
};

// The whole grid at start-up, as nothing is known of what it holds.
extern MarkedBox marked_box;

// Every writer of mark_grid in the navigation reports the box it wrote in.
inline void note_marked(const MarkedBox& box) {
  if (box.min_x < marked_box.min_x) marked_box.min_x = box.min_x;
  if (box.max_x > marked_box.max_x) marked_box.max_x = box.max_x;
  if (box.min_y < marked_box.min_y) marked_box.min_y = box.min_y;
  if (box.max_y > marked_box.max_y) marked_box.max_y = box.max_y;
}

// Leaves mark_grid all zero, as clear_grid(mark_grid) would, given that
// nothing but the navigation wrote a mark since the last call or since
// marks_written_elsewhere().
void clear_marks();

// For code that writes mark_grid itself (putting a saved world back): the
// next clear_marks() clears the whole grid.
void marks_written_elsewhere();

}  // namespace handrail
