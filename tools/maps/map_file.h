// Map files as the host tools take them: a text map, or a PNG picture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/maps/arena.h"
#include "tools/maps/grid_map.h"

namespace maps {

// A PNG (known by its signature) or a text map. On failure returns nothing
// and leaves "FILE:LINE: message" or "FILE: message" in error.
std::optional<maps::GridMap> load_any_map(const std::string& path,
                                          std::string& error);

struct StartScript {
  std::string text;                // the replay script
  std::vector<Cell> under_agents;  // map walls left free: agents start there
};

// The script that draws the map at path, fitted, into a freshly started
// program, whose agents stand on their start cells. made_by names the tool
// in the script's opening comment.
std::optional<StartScript> start_script_for_map(const std::string& path,
                                                Fit fit,
                                                const std::string& made_by,
                                                std::string& error);

std::string_view fit_name(Fit fit);

}  // namespace maps
