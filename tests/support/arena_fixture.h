// The check of the world's invariants that tests run between steps (build
// the world with the arena builders, fixtures/arena_builders.h).
#pragma once

#include <gtest/gtest.h>

namespace test_support {

// The invariants of the world between steps: every agent in play (x != 0)
// stands in the interior on a cell holding its id, and its id is nowhere
// else; ids not in play are nowhere; both grids hold 0 on the border ring;
// the arena's pixels show the grid, the frame is drawn, the rest of the
// screen is black (the mouse cursor left out).
::testing::AssertionResult world_invariants_hold();

}  // namespace test_support
