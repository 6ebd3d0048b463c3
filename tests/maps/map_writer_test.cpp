// The map writer, read back by the reader.
#include "tools/maps/map_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tools/maps/map_reader.h"

namespace {

// Pins the exact text the writer gives, and checks that the reader turns it back into an equal map
// and that a failed save says why.
TEST(WriteMap, WritesTheHeaderAndOneRowALine) {
  maps::GridMap map(4, 2);
  map.set_wall(0, 0, true);
  map.set_wall(3, 1, true);
  std::ostringstream out;
  maps::write_map(out, map);
  EXPECT_EQ(out.str(), "type octile\nheight 2\nwidth 4\nmap\n@...\n...@\n");
}

TEST(WriteMap, ReadsBackAsTheSameMap) {
  maps::GridMap map(7, 5);
  // Every third of the 35 cells is a wall. As 3 does not divide 7, the pattern shifts from one row
  // to the next, so swapped neighbouring rows would show.
  for (std::int32_t i = 0; i < 35; i += 3) map.set_wall(i % 7, i / 7, true);
  std::stringstream text;
  maps::write_map(text, map);
  const maps::MapReading reading = maps::read_map_text(text);
  ASSERT_TRUE(reading.map);
  EXPECT_EQ(*reading.map, map);
}

TEST(SaveMapFile, AnUnwritablePathIsAnErrorNamingIt) {
  std::string error;
  EXPECT_FALSE(maps::save_map_file(maps::GridMap(2, 2),
                                   "/nonexistent-dir/world.map", {}, error));
  EXPECT_EQ(error,
            "cannot write '/nonexistent-dir/world.map': No such file or "
            "directory");
}

}  // namespace
