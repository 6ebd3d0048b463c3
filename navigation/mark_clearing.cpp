// Clearing the marked columns of mark_grid.
#include "navigation/mark_clearing.h"

#include <cstring>

namespace handrail {

alignas(8) bool column_unmarked[ARENA_WIDTH];

namespace {

// Flags are looked at eight at a time: a tick that marked nothing passes
// over the whole row of them in a few reads.
constexpr std::int32_t FLAGS_A_WORD = 8;
static_assert(ARENA_WIDTH % FLAGS_A_WORD == 0);
static_assert(sizeof(bool) == 1);
constexpr std::uint64_t ALL_UNMARKED = 0x0101010101010101u;

void clear_column(std::int32_t x) {
  std::memset(mark_grid[x], 0, sizeof mark_grid[x]);
  column_unmarked[x] = true;
}

}  // namespace

void clear_marks() {
  for (std::int32_t first = 0; first < ARENA_WIDTH; first += FLAGS_A_WORD) {
    std::uint64_t flags = 0;
    std::memcpy(&flags, &column_unmarked[first], sizeof flags);
    if (flags == ALL_UNMARKED) continue;
    for (std::int32_t x = first; x < first + FLAGS_A_WORD; ++x) {
      if (!column_unmarked[x]) clear_column(x);
    }
  }
}

void marks_written_elsewhere() {
  for (bool& unmarked : column_unmarked) unmarked = false;
}

}  // namespace handrail
