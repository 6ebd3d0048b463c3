// Writing grid maps in the text format the reader takes: walls as '@', free
// cells as '.', LF line ends.
#pragma once

#include <iosfwd>
#include <string>

#include "tools/files/output_file.h"
#include "tools/maps/grid_map.h"

namespace maps {

void write_map(std::ostream& out, const GridMap& map);

// Writes map to the file at path through the one file writer. Returns
// false and leaves its message in error when the file cannot be written.
bool save_map_file(const GridMap& map, const std::string& path,
                   const files::OutputRules& rules, std::string& error);

}  // namespace maps
