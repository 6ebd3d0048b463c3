// Arena builders.
#include "tests/support/arena_builders.h"

#include "devices/mouse.h"
#include "devices/screen.h"
#include "pc/front_end.h"
#include "shell/program.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"

namespace arena {

using namespace handrail;

// Writes walls and agents into the occupancy grid, the agent table and the screen together, so
// that the three agree. clear_world or start_empty_arena comes first, because it resets the
// globals the other builders fill in. Walls and agents follow while the cursor is hidden, and the
// send functions then give placed agents their goals.
void clear_world() {
  pc::power_on();
  reset_program_globals();
  set_graphics_mode();
  draw_frame(0, 0, ARENA_WIDTH, ARENA_HEIGHT, COLOUR_FRAME);
}

void start_empty_arena() {
  clear_world();
  mouse_reset();
  mouse_set_limits(INTERIOR_MIN_X, INTERIOR_MIN_Y, INTERIOR_MAX_X,
                   INTERIOR_MAX_Y);
}

void add_wall(std::int32_t x, std::int32_t y) {
  occupancy_grid[x][y] = WALL_CELL;
  put_pixel(x, y, COLOUR_WALL);
}

void add_wall_rect(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                   std::int32_t y1) {
  for (std::int32_t x = x0; x <= x1; ++x) {
    for (std::int32_t y = y0; y <= y1; ++y) add_wall(x, y);
  }
}

void add_wall_outline(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                      std::int32_t y1) {
  // The corners are drawn by both loops, which changes nothing because add_wall stores the same
  // values again.
  for (std::int32_t x = x0; x <= x1; ++x) {
    add_wall(x, y0);
    add_wall(x, y1);
  }
  for (std::int32_t y = y0; y <= y1; ++y) {
    add_wall(x0, y);
    add_wall(x1, y);
  }
}

void add_agent(std::int32_t id, std::int32_t x, std::int32_t y) {
  Agent& agent = agents[id];
  // Clears whatever an earlier agent left in this record. The grid cell that agent stood on is not
  // cleared, so an id should be placed once per world.
  agent = Agent{};
  // Leg and goal on the agent's own cell are what puts it at rest.
  agent.x = agent.leg_x = agent.goal_x = x;
  agent.y = agent.leg_y = agent.goal_y = y;
  agent.follow = FOLLOW_NONE;
  occupancy_grid[x][y] = id;
  put_pixel(x, y, COLOUR_AGENT);
}

void draw_arena(std::initializer_list<std::string_view> rows, std::int32_t left,
                std::int32_t top) {
  std::int32_t y = top;
  for (std::string_view row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const auto x = left + static_cast<std::int32_t>(i);
      const char c = row[i];
      if (c == '#') add_wall(x, y);
      // 'A' is id 1 and 'C' id 3. With left 10, the third character of a row lands on x = 12.
      if (c >= 'A' && c <= 'Z') add_agent(c - 'A' + 1, x, y);
    }
    ++y;
  }
}

void send_agent(std::int32_t id, std::int32_t goal_x, std::int32_t goal_y) {
  Agent& agent = agents[id];
  agent.follow = FOLLOW_NONE;
  agent.leg_steps = 0;
  // The leg starts from the cell the agent stands on now, so it must have been placed already.
  // Grid and screen stay as they are.
  agent.leg_x = agent.x;
  agent.leg_y = agent.y;
  agent.goal_x = goal_x;
  agent.goal_y = goal_y;
}

void send_all_agents(std::int32_t goal_x, std::int32_t goal_y) {
  retarget_all_agents(goal_x, goal_y);
  mouse_show();
}

}  // namespace arena
