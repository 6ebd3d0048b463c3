// Drawing worlds into the running program from the page.
#include "frontends/web/world_feed.h"

#include <array>
#include <sstream>
#include <vector>

#include "frontends/headless/script.h"
#include "frontends/world/arena.h"
#include "frontends/world/world_script.h"
#include "pc/video.h"
#include "shell/world_state.h"

namespace web {

// Drawing a world means playing a generated input script into the running program: start() builds
// it from the wanted map and the world as it stands, and feed() then hands it over check by check.
// A non-null feeder_ is the only sign that a drawing runs. Once the script has no more to give,
// feed() drops it and returns false in that same check, and start() accepts a new drawing again.
bool WorldFeed::feed(std::int64_t check, window::MachineInput& machine) {
  if (feeder_ == nullptr) return false;
  if (feeder_->feed(check, machine)) return true;
  feeder_.reset();
  return false;
}

bool WorldFeed::start(const maps::GridMap& arena, inspector::Mode mode,
                      std::string& why) {
  if (feeder_ != nullptr) {
    why = "a world is being drawn already";
    return false;
  }
  if (mode != inspector::Mode::edit && mode != inspector::Mode::simulation) {
    why = mode == inspector::Mode::ended ? "the program has ended"
                                         : "the program has not started yet";
    return false;
  }
  world::WorldScriptRequest request;
  request.target = arena;
  request.current = walls_now();
  // Agents are numbered from 1, so entry 0 of the array is skipped.
  for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
    request.agents.push_back({handrail::agents[id].x, handrail::agents[id].y});
  }
  request.switch_to_edit_mode = mode == inspector::Mode::simulation;
  const world::WorldScript script = world::make_world_script(request);
  // Set before the script is parsed, so a refusal below still changes this count.
  left_free_ = static_cast<std::int32_t>(script.under_agents.size());
  std::istringstream text(script.text);
  headless::Script commands = headless::read_script(text);
  if (commands.error) {  // made here, so never; but never fed half-read
    why = "the drawing's script: " + commands.error->message;
    return false;
  }
  feeder_ =
      std::make_unique<window::ScriptFeeder>(std::move(commands.commands));
  return true;
}

// Reads the program's own grid, not the screen. Only interior cells are copied; the border stays
// as empty_arena() made it, and a cell holding anything but a wall counts as free.
maps::GridMap walls_now() {
  maps::GridMap arena = world::empty_arena();
  for (std::int32_t x = 1; x <= world::INTERIOR_WIDTH; ++x) {
    for (std::int32_t y = 1; y <= world::INTERIOR_HEIGHT; ++y) {
      arena.set_wall(x, y,
                     handrail::occupancy_grid[x][y] == handrail::WALL_CELL);
    }
  }
  return arena;
}

std::string screen_cells() {
  std::vector<std::uint8_t> pixels(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(pixels.data());
  std::string cells;
  for (std::int32_t y = 0; y < handrail::ARENA_HEIGHT; ++y) {
    for (std::int32_t x = 0; x < handrail::ARENA_WIDTH; ++x) {
      // One pixel stands for one cell, with the arena at the screen's top left: at 320 pixels a
      // row, cell (5, 2) is pixel 2 * 320 + 5 = 645.
      const std::uint8_t colour =
          pixels[static_cast<std::size_t>(y) * pc::SCREEN_WIDTH_PIXELS +
                 static_cast<std::size_t>(x)];
      // The outer ring reads as wall whatever its colour on the screen.
      const bool ring = x == 0 || y == 0 || x == handrail::ARENA_WIDTH - 1 ||
                        y == handrail::ARENA_HEIGHT - 1;
      cells.push_back(ring || colour == handrail::COLOUR_WALL ? '@'
                      : colour == handrail::COLOUR_AGENT      ? 'A'
                                                              : '.');
    }
    cells.push_back('\n');
  }
  return cells;
}

}  // namespace web
