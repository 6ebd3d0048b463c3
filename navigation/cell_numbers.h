// A cell as one number, x * 128 + y: a column is 128 cells, so the number
// splits back by a shift and a mask. Used where cells are queued, listed or
// packed into tables.
#pragma once

#include <cstdint>

#include "shell/world_state.h"

namespace handrail {

static_assert(ARENA_HEIGHT == 128);

constexpr std::int32_t cell_number(std::int32_t x, std::int32_t y) {
  return x << 7 | y;
}
constexpr std::int32_t column_of(std::int32_t cell) { return cell >> 7; }
constexpr std::int32_t row_of(std::int32_t cell) { return cell & 127; }

}  // namespace handrail
