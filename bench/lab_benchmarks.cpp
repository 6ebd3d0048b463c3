// What a sweep costs: the shortest routes to one goal over a map's walls,
// and one goal's whole session, on the example maps. Run with
//   build/bench/bench/handrail_lab_benchmarks
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "frontends/inspector/shortest_route.h"
#include "tools/lab/goal_session.h"
#include "tools/maps/map_file.h"
#include "tools/maps/program_run.h"

namespace {

// The name goes in without its extension: "rooms" gives examples/maps/rooms.map under
// HANDRAIL_SOURCE_DIR.
std::string map_path(const char* name) {
  return std::string(HANDRAIL_SOURCE_DIR) + "/examples/maps/" + name + ".map";
}

lab::MapStart start_of(const char* name) {
  std::string error;
  const auto script = maps::start_script_for_map(
      map_path(name), maps::Fit::center, "bench", error);
  return *lab::read_map_start(script->text, error);
}

// The walls as the program holds them after drawing the map.
harness::Grid walls_of(const lab::MapStart& start) {
  // The braces zero the whole grid, so cells the loop below does not set stay 0.
  harness::Grid grid{};
  std::istringstream in(start.script_text);
  std::ostringstream err;
  const maps::SavedWalls saved = maps::walls_after_script(in, "bench", err);
  for (std::int32_t x = 0; x < harness::ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < harness::ARENA_HEIGHT; ++y) {
      // Walls outside the interior are dropped here, whatever the script drew there.
      if (saved.walls->is_wall(x, y) && maps::is_interior(x, y)) {
        grid[harness::WorldSnapshot::index(x, y)] = harness::WALL_CELL;
      }
    }
  }
  return grid;
}

// A free cell near the middle of the interior.
inspector::Cell middle_goal(const harness::Grid& walls) {
  // Searches a triangle that widens downwards, row 64 + r over x from 60 - r to 60 + r: first (60,
  // 64), then (59, 65), (60, 65) and (61, 65). Rows above 64 are never tried, and r has no limit,
  // so the map must have a free cell inside the triangle.
  for (std::int32_t r = 0;; ++r) {
    for (std::int32_t dx = -r; dx <= r; ++dx) {
      const inspector::Cell cell{60 + dx, 64 + r};
      if (!inspector::is_wall(walls, cell)) return cell;
    }
  }
}

void shortest_routes(benchmark::State& state, const char* name) {
  const harness::Grid walls = walls_of(start_of(name));
  const inspector::Cell goal = middle_goal(walls);
  for (auto _ : state) {
    // Built anew in each pass, so the timing covers making the field as well as the one query; the
    // walls and the goal are worked out before the loop and stay untimed.
    inspector::RouteField field(walls, goal);
    benchmark::DoNotOptimize(field.steps_from({1, 1}));
  }
}

void goal_session(benchmark::State& state, const char* name) {
  const lab::MapStart start = start_of(name);
  const inspector::Cell goal = middle_goal(walls_of(start));
  std::int64_t ticks = 0;
  for (auto _ : state) {
    const lab::GoalResult result =
        lab::run_goal_session(start, {goal.x, goal.y}, lab::DEFAULT_TICK_LIMIT);
    // Overwritten, not summed: the counter set after the loop reports the length of the last
    // session alone.
    ticks = result.ticks;
    benchmark::DoNotOptimize(result.arrived);
  }
  state.counters["ticks"] = static_cast<double>(ticks);
}

}  // namespace

// The second argument only names the case, giving shortest_routes/blocks; the string after it is
// what picks the map.
BENCHMARK_CAPTURE(shortest_routes, blocks, "blocks");
BENCHMARK_CAPTURE(shortest_routes, perfect, "perfect");
BENCHMARK_CAPTURE(goal_session, blocks, "blocks")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(goal_session, rooms, "rooms")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(goal_session, perfect, "perfect")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
