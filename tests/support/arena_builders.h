// Worlds built straight into the program's tables, as the program would
// leave them: walls in the occupancy grid and on screen, agents with their
// ids and records. Shared by the tests' fixtures and the benchmark layouts;
// no GoogleTest here, so the benchmarks link it too.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace arena {

// Power-on, globals reset, graphics mode set and the arena's frame drawn:
// an empty arena on screen, no agents, the cursor hidden. The mouse driver
// is left as power-on left it.
void clear_world();

// The program's state after start-up with no agents placed yet: as
// clear_world, and the mouse driver reset and confined to the interior.
// The cursor is left hidden, so the builders below can draw freely; show it
// (or send_all_agents) before running ticks.
void start_empty_arena();

// A wall on (x, y), in the grid and on screen, as edit mode draws one.
void add_wall(std::int32_t x, std::int32_t y);
// Walls on every cell of the rectangle (x0, y0)-(x1, y1), corners included.
void add_wall_rect(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                   std::int32_t y1);
// Walls on the outline of that rectangle only.
void add_wall_outline(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                      std::int32_t y1);

// Agent id at rest on the free cell (x, y), as placement leaves it, drawn in
// the agent colour.
void add_agent(std::int32_t id, std::int32_t x, std::int32_t y);

// Draws the rows of text with their first character at (left, top):
// '#' a wall, 'A'..'Z' agents 1..26 at rest, anything else leaves the cell.
void draw_arena(std::initializer_list<std::string_view> rows, std::int32_t left,
                std::int32_t top);

// Gives agent id a goal and a fresh straight leg from its cell, as a
// retarget of the simulation mode does.
void send_agent(std::int32_t id, std::int32_t goal_x, std::int32_t goal_y);
// Every agent on a fresh leg to (goal_x, goal_y) by the simulation mode's
// own retarget, then the cursor shown: ready for movement ticks. All 100
// must be in play, as in the program: an agent not placed would set out
// from (0, 0), outside the arena.
void send_all_agents(std::int32_t goal_x, std::int32_t goal_y);

}  // namespace arena
