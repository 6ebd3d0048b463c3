// Arena fixtures and the invariant check.
#include "support/arena_fixture.h"

#include <vector>

#include "devices/screen.h"
#include "pc/front_end.h"
#include "shell/program.h"
#include "shell/world_state.h"

namespace test_support {

using namespace handrail;

void clear_world() {
  pc::power_on();
  reset_program_globals();
  set_graphics_mode();
  draw_frame(0, 0, ARENA_WIDTH, ARENA_HEIGHT, COLOUR_FRAME);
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
  agent = Agent{};
  agent.x = agent.leg_x = agent.goal_x = x;
  agent.y = agent.leg_y = agent.goal_y = y;
  agent.follow = FOLLOW_NONE;
  occupancy_grid[x][y] = id;
  put_pixel(x, y, COLOUR_AGENT);
}

void send_agent(std::int32_t id, std::int32_t goal_x, std::int32_t goal_y) {
  Agent& agent = agents[id];
  agent.follow = FOLLOW_NONE;
  agent.leg_steps = 0;
  agent.leg_x = agent.x;
  agent.leg_y = agent.y;
  agent.goal_x = goal_x;
  agent.goal_y = goal_y;
}

void draw_arena(std::initializer_list<std::string_view> rows, std::int32_t left,
                std::int32_t top) {
  std::int32_t y = top;
  for (std::string_view row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      const auto x = left + static_cast<std::int32_t>(i);
      const char c = row[i];
      if (c == '#') add_wall(x, y);
      if (c >= 'A' && c <= 'Z') add_agent(c - 'A' + 1, x, y);
    }
    ++y;
  }
}

namespace {

bool on_border_ring(std::int32_t x, std::int32_t y) {
  return x == 0 || y == 0 || x == ARENA_WIDTH - 1 || y == ARENA_HEIGHT - 1;
}

std::int32_t expected_colour(std::int32_t x, std::int32_t y) {
  if (x >= ARENA_WIDTH || y >= ARENA_HEIGHT) return COLOUR_EMPTY;
  if (on_border_ring(x, y)) return COLOUR_FRAME;
  const std::int32_t cell = occupancy_grid[x][y];
  if (cell == 0) return COLOUR_EMPTY;
  if (cell == WALL_CELL) return COLOUR_WALL;
  return COLOUR_AGENT;
}

}  // namespace

::testing::AssertionResult world_invariants_hold() {
  std::vector<int> seen(AGENT_COUNT + 1, 0);
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      const std::int32_t cell = occupancy_grid[x][y];
      if (on_border_ring(x, y) && (cell != 0 || mark_grid[x][y] != 0)) {
        return ::testing::AssertionFailure()
               << "border cell (" << x << ", " << y << ") holds " << cell
               << " / mark " << mark_grid[x][y];
      }
      if (cell != 0 && cell != WALL_CELL) {
        if (cell < 1 || cell > AGENT_COUNT) {
          return ::testing::AssertionFailure()
                 << "cell (" << x << ", " << y << ") holds " << cell;
        }
        ++seen[cell];
        if (agents[cell].x != x || agents[cell].y != y) {
          return ::testing::AssertionFailure()
                 << "id " << cell << " at (" << x << ", " << y
                 << ") but agent stands at (" << agents[cell].x << ", "
                 << agents[cell].y << ")";
        }
      }
    }
  }
  for (std::int32_t id = 1; id <= AGENT_COUNT; ++id) {
    const bool in_play = agents[id].x != 0;
    if (seen[id] != (in_play ? 1 : 0)) {
      return ::testing::AssertionFailure()
             << "id " << id << " found in " << seen[id] << " cells";
    }
    if (in_play && !is_interior(agents[id].x, agents[id].y)) {
      return ::testing::AssertionFailure() << "agent " << id << " outside";
    }
  }
  std::vector<std::uint8_t> screen(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(screen.data());
  // Column by column over the arena, as the grid lies in memory.
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      const int pixel = screen[y * pc::SCREEN_WIDTH_PIXELS + x];
      if (pixel != expected_colour(x, y)) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << pixel
               << ", the grid says " << expected_colour(x, y);
      }
    }
  }
  // The rest of the screen is black.
  for (std::int32_t y = 0; y < pc::SCREEN_HEIGHT_PIXELS; ++y) {
    const std::int32_t from = y < ARENA_HEIGHT ? ARENA_WIDTH : 0;
    for (std::int32_t x = from; x < pc::SCREEN_WIDTH_PIXELS; ++x) {
      const int pixel = screen[y * pc::SCREEN_WIDTH_PIXELS + x];
      if (pixel != COLOUR_EMPTY) {
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") outside the arena is "
               << pixel;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace test_support
