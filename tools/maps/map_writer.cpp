// The map writer.
#include "tools/maps/map_writer.h"

#include <fstream>
#include <ostream>

namespace maps {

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
                   std::string& error) {
  std::ofstream out(path, std::ios::binary);
  if (out) write_map(out, map);
  if (out) out.close();
  if (!out) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace maps
