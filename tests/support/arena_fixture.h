// Small arenas for tests: a fresh machine with the frame drawn, walls and
// agents placed from a few lines of text, and a check of the world's
// invariants.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace test_support {

// Power-on, globals reset, graphics mode set and the arena's frame drawn:
// an empty arena on screen, no agents, the cursor hidden.
void clear_world();

// Draws the rows of text with their first character at (left, top):
// '#' a wall, 'A'..'Z' agents 1..26 at rest, anything else leaves the cell.
void draw_arena(std::initializer_list<std::string_view> rows, std::int32_t left,
                std::int32_t top);

void add_wall(std::int32_t x, std::int32_t y);
// Walls on every cell of the rectangle (x0, y0)-(x1, y1), corners included.
void add_wall_rect(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                   std::int32_t y1);
// Walls on the outline of that rectangle only.
void add_wall_outline(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                      std::int32_t y1);
// Agent id at rest on (x, y), drawn in the agent colour.
void add_agent(std::int32_t id, std::int32_t x, std::int32_t y);
// Gives agent id a goal and a fresh straight leg from its cell, as a
// retarget of the simulation mode does.
void send_agent(std::int32_t id, std::int32_t goal_x, std::int32_t goal_y);

// The invariants of the world between steps: every agent in play (x != 0)
// stands in the interior on a cell holding its id, and its id is nowhere
// else; ids not in play are nowhere; both grids hold 0 on the border ring;
// the arena's pixels show the grid, the frame is drawn, the rest of the
// screen is black (the mouse cursor left out).
::testing::AssertionResult world_invariants_hold();

}  // namespace test_support
