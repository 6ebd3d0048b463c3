// The geometry's calls into the program's line walk, and the check that the
// repeated tables are the program's.
#include "harness/world_geometry.h"

#include <cstring>

#include "navigation/line_stepping.h"
#include "shell/world_state.h"

namespace harness {
namespace {

// Lets code outside the program retrace its lines with the program's own walk. The LineWalk calls
// copy the caller's state into the program's type, run the program's function and, where the state
// is new or changed, copy it back; no state is kept here between calls. Compile-time checks tie
// the repeated direction table and the walk's size to the program's.
constexpr bool same_directions() {
  for (int d = 0; d < 8; ++d) {
    if (DIRECTION_STEP[d].dx != handrail::DIRECTION_STEP[d].dx ||
        DIRECTION_STEP[d].dy != handrail::DIRECTION_STEP[d].dy) {
      return false;
    }
  }
  return true;
}
static_assert(same_directions());
// The conversions below copy bytes without regard to field names, so both structs need the same
// size and the same order of fields.
static_assert(sizeof(LineWalk) == sizeof(handrail::LineWalk));

handrail::LineWalk to_program(const LineWalk& walk) {
  handrail::LineWalk program{};
  std::memcpy(&program, &walk, sizeof program);
  return program;
}

LineWalk from_program(const handrail::LineWalk& program) {
  LineWalk walk{};
  std::memcpy(&walk, &program, sizeof walk);
  return walk;
}

}  // namespace

LineWalk line_walk_begin(std::int32_t x, std::int32_t y, std::int32_t goal_x,
                         std::int32_t goal_y) {
  return from_program(handrail::line_walk_begin(x, y, goal_x, goal_y));
}

std::int32_t line_walk_length(const LineWalk& walk) {
  return handrail::line_walk_length(to_program(walk));
}

void line_walk_advance(LineWalk& walk) {
  handrail::LineWalk program = to_program(walk);
  handrail::line_walk_advance(program);
  walk = from_program(program);
}

std::int32_t line_step(std::int32_t leg_x, std::int32_t leg_y,
                       std::int32_t goal_x, std::int32_t goal_y, std::int32_t x,
                       std::int32_t y, std::int32_t leg_steps,
                       std::int32_t& next_x, std::int32_t& next_y) {
  return handrail::line_step(leg_x, leg_y, goal_x, goal_y, x, y, leg_steps,
                             next_x, next_y);
}

}  // namespace harness
