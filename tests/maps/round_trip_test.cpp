// Map files to scripts and back: a map, drawn by its script in the program
// and saved from the program's last screen, is the map again (inside the
// interior, and but for the cells the agents stand on).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "map_grid.h"
#include "tools/maps/generators.h"
#include "tools/maps/map_file.h"
#include "tools/maps/map_reader.h"
#include "tools/maps/map_writer.h"
#include "tools/maps/program_run.h"

namespace {

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-world-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// Saved from the program after the map's start script ran.
maps::GridMap saved_after(const std::string& map_path, maps::Fit fit) {
  std::string error;
  const auto script =
      maps::start_script_for_map(map_path, fit, "the round trip", error);
  EXPECT_TRUE(script) << error;
  if (!script) return {};
  std::istringstream in(script->text);
  std::ostringstream err;
  const maps::SavedWalls saved = maps::walls_after_script(in, "trip", err);
  EXPECT_EQ(saved.status, 0) << err.str();
  // Written as a map file and read back, as the tool's save does.
  const std::string back = temp_path("back.map");
  std::string write_error;
  EXPECT_TRUE(maps::save_map_file(
      *saved.walls, back, files::OutputRules::replacing(), write_error));
  const auto reread = maps::load_map_file(back, write_error);
  std::filesystem::remove(back);
  EXPECT_TRUE(reread) << write_error;
  return reread.value_or(maps::GridMap{});
}

maps::GridMap without_agents(maps::GridMap map) {
  for (const maps::Cell& agent : maps::agent_start_cells()) {
    map.set_wall(agent.x, agent.y, false);
  }
  return map;
}

TEST(RoundTrip, AGeneratedMapComesBackTheSame) {
  for (maps::MazeKind kind : {maps::MazeKind::perfect, maps::MazeKind::rooms,
                              maps::MazeKind::blocks}) {
    maps::MazeRequest request;
    request.kind = kind;
    request.seed = 77;
    const maps::GridMap maze = maps::generate_maze(request);
    const std::string path = temp_path("maze.map");
    std::string error;
    ASSERT_TRUE(
        maps::save_map_file(maze, path, files::OutputRules::replacing(), error))
        << error;
    EXPECT_EQ(saved_after(path, maps::Fit::center), without_agents(maze))
        << maps::maze_kind_name(kind);
    std::filesystem::remove(path);
  }
}

TEST(RoundTrip, AnInteriorSizedTextMapWithEveryWallCharacter) {
  // 118 x 126, so it fills the interior exactly; its walls written in all
  // four wall characters, its free cells in all three free ones.
  std::ostringstream text;
  text << "type octile\r\nheight 126\r\nwidth 118\r\nmap\r\n";
  maps::GridMap expected = maps::empty_arena();
  const std::string walls = "@OTW";
  const std::string free = ".GS";
  for (std::int32_t y = 0; y < 126; ++y) {
    for (std::int32_t x = 0; x < 118; ++x) {
      const bool wall = (x * 7 + y * 3) % 5 == 0;
      expected.set_wall(x + 1, y + 1, wall);
      text << (wall ? walls[static_cast<std::size_t>((x + y) % 4)]
                    : free[static_cast<std::size_t>((x + y) % 3)]);
    }
    text << "\r\n";
  }
  const std::string path = temp_path("interior.map");
  std::ofstream(path, std::ios::binary) << text.str();
  EXPECT_EQ(saved_after(path, maps::Fit::crop), without_agents(expected));
  std::filesystem::remove(path);
}

TEST(RoundTrip, APngMapComesBackTheSame) {
  // A 118 x 126 picture: dark grey walls on white, a mid-grey that is just
  // light enough to be free.
  const maps::GridMap maze = maps::generate_maze({});
  std::vector<std::uint8_t> rgb;
  for (std::int32_t y = 1; y <= 126; ++y) {
    for (std::int32_t x = 1; x <= 118; ++x) {
      const std::uint8_t level = maze.is_wall(x, y) ? 40 : (x % 2 ? 255 : 128);
      rgb.insert(rgb.end(), {level, level, level});
    }
  }
  const std::string path = temp_path("maze.png");
  ASSERT_EQ(world_test::write_png(path, 118, 126, 3, rgb), "");
  EXPECT_EQ(saved_after(path, maps::Fit::center), without_agents(maze));
  std::filesystem::remove(path);
}

TEST(RoundTrip, SavingTheExampleSessionKeepsItsDrawnWall) {
  // A script drawn by hand (an example session): its one wall cell is kept.
  std::istringstream script(
      "mouse 60 60 1\npasses 1\nmouse 60 60 0\nkey 0x3920\npasses 1\n"
      "mouse 20 20 1\npasses 5\nmouse 20 20 0\npasses 50\n");
  std::ostringstream err;
  const maps::SavedWalls saved = maps::walls_after_script(script, "s", err);
  ASSERT_TRUE(saved.walls);
  maps::GridMap expected = maps::empty_arena();
  expected.set_wall(60, 60, true);
  EXPECT_EQ(*saved.walls, expected);
}

TEST(RoundTrip, ABadScriptSavesNothing) {
  std::istringstream script("mouse 400 1\n");
  std::ostringstream err;
  const maps::SavedWalls saved = maps::walls_after_script(script, "bad", err);
  EXPECT_EQ(saved.status, 2);
  EXPECT_FALSE(saved.walls);
  EXPECT_EQ(err.str().rfind("bad:1: ", 0), 0u) << err.str();
}

TEST(LoadAnyMap, ReportsTheFileAndLineOfABadTextMap) {
  const std::string path = temp_path("bad.map");
  std::ofstream(path) << "type octile\nheight 1\nwidth 2\nmap\n.x\n";
  std::string error;
  EXPECT_FALSE(maps::load_any_map(path, error));
  EXPECT_EQ(error, path +
                       ":5: row 1, column 2: 'x' is not a map character "
                       "(.GS passable, @OTW walls)");
  std::filesystem::remove(path);
}

}  // namespace
