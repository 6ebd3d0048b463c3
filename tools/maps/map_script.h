// A replay script that makes the program's walls those of a map, drawn in
// edit mode with the mouse as a person would: stroke by stroke along runs of
// wall cells, one cell a pass, walls that should go erased first with the
// right button. It ends in edit mode with the buttons up and no Esc, so it
// can be played, recorded on, or have commands appended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/maps/arena.h"
#include "tools/maps/grid_map.h"

namespace maps {

constexpr std::uint16_t KEY_SPACE = 0x3920;  // switches mode, as any key

struct MapScriptRequest {
  maps::GridMap target = empty_arena();   // arena-sized: the walls wanted
  maps::GridMap current = empty_arena();  // arena-sized: the walls there now
  std::vector<Cell> agents;               // cells the program never draws on
  std::vector<std::string> comments;      // the script's first lines, as said
  bool switch_to_edit_mode = false;       // a key first, from simulation mode
};

struct MapScript {
  std::string text;
  std::vector<Cell> under_agents;  // target walls left free: agents there
  std::int32_t strokes = 0;
  std::int32_t drawn = 0;   // cells drawn
  std::int32_t erased = 0;  // cells erased
};

MapScript make_map_script(const MapScriptRequest& request);

// "x,y x,y ...": cells as the script's comments and tools list them.
std::string cell_list(const std::vector<Cell>& cells);

}  // namespace maps
