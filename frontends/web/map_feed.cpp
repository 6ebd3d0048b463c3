// Drawing worlds into the running program from the page.
#include "frontends/web/map_feed.h"

#include <array>
#include <sstream>
#include <vector>

#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#include "tools/maps/arena.h"
#include "tools/maps/map_script.h"
#include "tools/maps/occupancy_walls.h"
#include "tools/replay/script.h"

namespace web {

bool WorldFeed::feed(std::int64_t check, input::MachineInput& machine) {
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
  maps::MapScriptRequest request;
  request.target = arena;
  request.current = walls_now();
  harness::AgentTable agents;
  harness::copy_agents(agents);
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const harness::Agent& agent = agents[static_cast<std::size_t>(id)];
    request.agents.push_back({agent.x, agent.y});
  }
  request.switch_to_edit_mode = mode == inspector::Mode::simulation;
  const maps::MapScript script = maps::make_map_script(request);
  left_free_ = static_cast<std::int32_t>(script.under_agents.size());
  std::istringstream text(script.text);
  replay::Script commands = replay::read_script(text);
  if (commands.error) {  // made here, so never; but never fed half-read
    why = "the drawing's script: " + commands.error->message;
    return false;
  }
  feeder_ = std::make_unique<input::ScriptFeeder>(std::move(commands.commands));
  return true;
}

maps::GridMap walls_now() {
  harness::Grid occupancy;
  harness::copy_occupancy(occupancy);
  return maps::walls_of(occupancy);
}

std::string screen_cells() {
  std::vector<std::uint8_t> pixels(pc::FRAME_BUFFER_BYTES);
  pc::screen_without_cursor(pixels.data());
  std::string cells;
  for (std::int32_t y = 0; y < harness::ARENA_HEIGHT; ++y) {
    for (std::int32_t x = 0; x < harness::ARENA_WIDTH; ++x) {
      const std::uint8_t colour =
          pixels[static_cast<std::size_t>(y) * pc::SCREEN_WIDTH_PIXELS +
                 static_cast<std::size_t>(x)];
      const bool ring = x == 0 || y == 0 || x == harness::ARENA_WIDTH - 1 ||
                        y == harness::ARENA_HEIGHT - 1;
      cells.push_back(ring || colour == harness::COLOUR_WALL ? '@'
                      : colour == harness::COLOUR_AGENT      ? 'A'
                                                             : '.');
    }
    cells.push_back('\n');
  }
  return cells;
}

}  // namespace web
