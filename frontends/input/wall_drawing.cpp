// Drawings of walls as replay scripts made from the program's world.
#include "frontends/input/wall_drawing.h"

#include <sstream>

#include "harness/world_snapshot.h"
#include "tools/maps/arena.h"
#include "tools/maps/map_script.h"
#include "tools/maps/occupancy_walls.h"

namespace input {

// Turns the difference between a wanted map and the walls now in the program into replay commands:
// it reads walls and agents from the world, has a script made as text and parses that text into
// commands. Clearing takes the same path with an empty arena as its target.
WallDrawing drawing_to(const maps::GridMap& target, bool from_simulation) {
  maps::MapScriptRequest request;
  request.target = target;
  request.current = walls_now();
  harness::AgentTable agents;
  harness::copy_agents(agents);
  // Ids run from 1, so slot 0 of the table is passed over.
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const harness::Agent& agent = agents[static_cast<std::size_t>(id)];
    request.agents.push_back({agent.x, agent.y});
  }
  request.switch_to_edit_mode = from_simulation;
  const maps::MapScript script = maps::make_map_script(request);
  std::istringstream text(script.text);
  // Made here from a well-formed request: the reader never finds fault.
  replay::Script commands = replay::read_script(text);
  WallDrawing drawing;
  // On an error the commands stay empty, though the two counts below are still filled in.
  if (!commands.error) drawing.commands = std::move(commands.commands);
  drawing.left_free = static_cast<std::int32_t>(script.under_agents.size());
  drawing.erased = script.erased;
  return drawing;
}

WallDrawing clearing_walls(bool from_simulation) {
  return drawing_to(maps::empty_arena(), from_simulation);
}

maps::GridMap walls_now() {
  harness::Grid occupancy;
  harness::copy_occupancy(occupancy);
  return maps::walls_of(occupancy);
}

}  // namespace input
