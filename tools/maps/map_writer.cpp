// The map writer.
#include "tools/maps/map_writer.h"

#include <ostream>

namespace maps {

// Writes the height and width lines, then builds each row in one reused string and sends it whole;
// save_map_file hands this same routine to the file writer as a callback, so the format is defined
// once.
void write_map(std::ostream& out, const GridMap& map) {
  out << "type octile\nheight " << map.height() << "\nwidth " << map.width()
      << "\nmap\n";
  std::string row;
  for (std::int32_t y = 0; y < map.height(); ++y) {
    row.clear();
    for (std::int32_t x = 0; x < map.width(); ++x) {
      row.push_back(map.is_wall(x, y) ? '@' : '.');
    }
    row.push_back('\n');
    out << row;
  }
}

bool save_map_file(const GridMap& map, const std::string& path,
                   const files::OutputRules& rules, std::string& error) {
  return files::write_file(
      path, rules, [&](std::ostream& out) { write_map(out, map); }, error);
}

}  // namespace maps
