// Running the program headless for handrail-world.
#include "frontends/world/program_run.h"

#include <sstream>
#include <streambuf>

#include "frontends/headless/runner.h"
#include "pc/video.h"
#include "shell/world_state.h"

namespace world {
namespace {

// Swallows the dumps of a script run only for its walls.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

maps::GridMap walls_now() {
  maps::GridMap arena = empty_arena();
  for (std::int32_t x = 1; x <= INTERIOR_WIDTH; ++x) {
    for (std::int32_t y = 1; y <= INTERIOR_HEIGHT; ++y) {
      arena.set_wall(x, y,
                     handrail::occupancy_grid[x][y] == handrail::WALL_CELL);
    }
  }
  return arena;
}

}  // namespace

std::vector<Cell> agent_start_cells() {
  std::istringstream script("passes 1\n");
  NullBuffer nothing;
  std::ostream ignored(&nothing);
  std::vector<Cell> cells;
  headless::run_script(script, "start", ignored, ignored, [&cells] {
    if (!cells.empty() || pc::video_mode() != pc::VIDEO_MODE_GRAPHICS) return;
    for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
      cells.push_back({handrail::agents[id].x, handrail::agents[id].y});
    }
  });
  return cells;
}

SavedWalls walls_after_script(std::istream& script, std::string_view name,
                              std::ostream& err) {
  SavedWalls saved;
  NullBuffer nothing;
  std::ostream dumps(&nothing);
  bool shown = false;
  saved.status = headless::run_script(script, name, dumps, err, [&shown] {
    shown = shown || pc::video_mode() == pc::VIDEO_MODE_GRAPHICS;
  });
  // Shut-down leaves the grids alone: after the run they hold the walls of
  // the last screen.
  if (saved.status != 2 && shown) saved.walls = walls_now();
  return saved;
}

}  // namespace world
