// Layout files: a benchmark world as text.
//
//   type octile          the whole 120 x 128 arena as a grid map:
//   height 128           '@' a wall, '.' a free cell (the map reader's other
//   width 120            wall and free characters are taken too); the
//   map                  border ring must be free
//   ...128 rows of 120...
//   goal X Y             the goal, an interior cell
//   agent X Y            100 lines: agent 1's cell first, then 2, ... 100,
//   ...                  each interior, free and its own
//
// After the map, blank lines and lines starting with '#' are skipped, and
// words are separated by spaces or tabs. Every agent starts a fresh leg to
// the goal.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "bench/layouts/layout.h"

namespace bench {

// Reads a layout; on failure returns nothing and leaves "NAME:LINE: message"
// in error, NAME being what the caller calls the stream.
std::optional<Layout> read_layout(std::istream& in, const std::string& name,
                                  std::string& error);
// The same for the file at path ("path: cannot be read" when it cannot).
std::optional<Layout> load_layout_file(const std::string& path,
                                       std::string& error);

// Writes the layout in the form read_layout takes, '@' and '.' in the map.
void write_layout(std::ostream& out, const Layout& layout);
bool save_layout_file(const Layout& layout, const std::string& path,
                      std::string& error);

}  // namespace bench
