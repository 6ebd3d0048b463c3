// Running the program headless for handrail-world.
#include "tools/maps/program_run.h"

#include <sstream>
#include <streambuf>

#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#include "tools/maps/occupancy_walls.h"
#include "tools/replay/runner.h"

namespace maps {
namespace {

// Swallows the dumps of a script run only for its walls.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

maps::GridMap walls_now() {
  harness::Grid occupancy;
  harness::copy_occupancy(occupancy);
  return walls_of(occupancy);
}

}  // namespace

std::vector<Cell> agent_start_cells() {
  std::istringstream script("passes 1\n");
  NullBuffer nothing;
  std::ostream ignored(&nothing);
  std::vector<Cell> cells;
  replay::run_script(script, "start", ignored, ignored, [&cells] {
    if (!cells.empty() || pc::video_mode() != pc::VIDEO_MODE_GRAPHICS) return;
    harness::AgentTable agents;
    harness::copy_agents(agents);
    for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
      const harness::Agent& agent = agents[static_cast<std::size_t>(id)];
      cells.push_back({agent.x, agent.y});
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
  saved.status = replay::run_script(script, name, dumps, err, [&shown] {
    shown = shown || pc::video_mode() == pc::VIDEO_MODE_GRAPHICS;
  });
  // Shut-down leaves the grids alone: after the run they hold the walls of
  // the last screen.
  if (saved.status != 2 && shown) saved.walls = walls_now();
  return saved;
}

}  // namespace maps
