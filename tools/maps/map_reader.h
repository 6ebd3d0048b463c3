// Reading grid maps in the common text format of grid route-finding
// benchmarks:
//
//   type octile
//   height H
//   width W
//   map
//   H rows of W characters
//
// '.', 'G' and 'S' are passable; '@', 'O', 'T' and 'W' are walls. Lines may
// end in LF or CR LF. Height and width may come in either order, each once,
// 1..MAX_MAP_SIDE. Anything else is refused with the line it is on.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "tools/maps/grid_map.h"

namespace maps {

struct MapError {
  std::int64_t line;  // 1-based, in the numbering the caller chose
  std::string message;
};

struct MapReading {
  std::optional<GridMap> map;     // set when there is no error
  std::optional<MapError> error;  // the first fault found
  std::int64_t last_line = 0;     // number of the last line read
};

// Reads a header and the rows it announces, and stops right after the last
// row, so that whatever follows stays in the stream for the caller (whose
// next line is last_line + 1). first_line numbers the stream's first line.
MapReading read_map(std::istream& in, std::int64_t first_line = 1);

// A whole map text: the map, then at most blank lines.
MapReading read_map_text(std::istream& in);

// "FILE:LINE: message", as tools report it.
std::string describe(const std::string& file, const MapError& error);

// The most bytes a map file is read to: a text map of the largest size
// with CR LF line ends fits many times over, as does its PNG.
constexpr std::size_t MAX_MAP_FILE_BYTES = std::size_t{64} << 20;

// Reads the map file at path, once through one descriptor ('-': standard
// input). On failure returns nothing and leaves "path:line: message" (or
// "cannot read 'path': reason") in error.
std::optional<GridMap> load_map_file(const std::string& path,
                                     std::string& error);

// The same for a map file's bytes already read, named path in messages.
std::optional<GridMap> map_from_text(const std::string& bytes,
                                     const std::string& path,
                                     std::string& error);

// Whether a character may stand in a row, and whether it is a wall.
bool is_map_character(char c);
bool is_wall_character(char c);

}  // namespace maps
