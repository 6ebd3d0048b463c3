// Grid maps written and compared as rows of text in tests: '#' a wall,
// '.' free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/maps/arena.h"
#include "tools/maps/grid_map.h"

namespace world_test {

maps::GridMap map_of(const std::vector<std::string>& rows);
std::vector<std::string> rows_of(const maps::GridMap& map);

// The interior's rows of an arena-sized map, '#' walls.
std::vector<std::string> interior_rows(const maps::GridMap& arena);

// The free cells of an arena-sized map fall into this many 4-connected
// regions; edges counts the pairs of free cells side by side.
struct FreeCells {
  int cells = 0;
  int regions = 0;
  int edges = 0;
};
FreeCells free_cells(const maps::GridMap& arena);

// Writes a PNG of width x height pixels, channels bytes each (1 grey, 3 RGB,
// 4 RGBA), row by row. Returns libpng's message on failure, "" otherwise.
std::string write_png(const std::string& path, int width, int height,
                      int channels, const std::vector<std::uint8_t>& pixels);

}  // namespace world_test
