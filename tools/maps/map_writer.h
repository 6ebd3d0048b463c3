// Writing grid maps in the text format the reader takes: walls as '@', free
// cells as '.', LF line ends.
#pragma once

#include <iosfwd>
#include <string>

#include "tools/maps/grid_map.h"

namespace maps {

void write_map(std::ostream& out, const GridMap& map);

// Writes map to the file at path. Returns false and leaves a message naming
// the path in error when the file cannot be written.
bool save_map_file(const GridMap& map, const std::string& path,
                   std::string& error);

}  // namespace maps
