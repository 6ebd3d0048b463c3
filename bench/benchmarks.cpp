// The benchmark suite. Every tick and marking scenario runs twice: in the
// shipped navigation and, under the same name with "/reference", in
// the reference kept in navigation/reference. Times are medians of
// repetitions; compare within one run, the machine's pace drifts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/click_and_drag.h"
#include "bench/speed_up_reporter.h"
#include "fixtures/layouts/layout_file.h"
#include "fixtures/layouts/layouts.h"
#include "fixtures/saved_world.h"
#include "navigation/obstacle_fill.h"
#include "navigation/reference/movement_tick.h"
#include "navigation/reference/obstacle_marking.h"
#include "navigation/shared_marking.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"
#include "tools/replay/runner.h"

namespace {

// Unless the command line says otherwise: medians of seven repetitions.
constexpr const char* DEFAULT_FLAGS[] = {
    "--benchmark_repetitions=7", "--benchmark_report_aggregates_only=true",
    "--benchmark_min_time=0.2"};
constexpr int WARM_UP_TICKS = 3;
// The open layout changes as its agents walk (all of them walk free for the
// first 55 ticks); the others stand still. Every layout is put back to its
// state after the warm-up this often, untimed.
constexpr int TICKS_BETWEEN_RESTORES = 48;

using Builder = std::function<void()>;
using Tick = void (*)();
using Marking = void (*)(std::int32_t, std::int32_t, std::int32_t);

void shipped_tick() { handrail::run_movement_tick(); }

// The markings the agent step runs: a group's first marking in a tick
// (the plain fill), and a group marked again and again in one tick (by
// pieces, rewriting the group kept from the marking before).
void first_marking_in_tick(std::int32_t x, std::int32_t y, std::int32_t id) {
  handrail::fill_obstacle(x, y, id);
}
void marking_again_in_tick(std::int32_t x, std::int32_t y, std::int32_t id) {
  handrail::shared_marking_begin_step(false);
  handrail::mark_obstacle_shared(x, y, id);
}
void reference_tick() { handrail::reference::movement_tick(); }

void time_ticks(benchmark::State& state, const Builder& build, Tick tick) {
  build();
  for (int i = 0; i < WARM_UP_TICKS; ++i) tick();
  const auto start_state = std::make_unique<arena::SavedWorld>();
  arena::save_world(*start_state);
  int ticks_since_restore = 0;
  for (auto _ : state) {
    if (ticks_since_restore == TICKS_BETWEEN_RESTORES) {
      arena::restore_world(*start_state);
      ticks_since_restore = 0;
    }
    const auto begin = std::chrono::steady_clock::now();
    tick();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    ++ticks_since_restore;
  }
}

// Two ids in turn: a marking needs a grid without its id, and each marking
// overwrites all of the other's marks.
void time_marking(benchmark::State& state, const Builder& build, Marking mark,
                  std::int32_t x, std::int32_t y) {
  build();
  std::int32_t id = 1;
  for (auto _ : state) {
    mark(x, y, id);
    benchmark::ClobberMemory();
    id = 3 - id;
  }
}

// Edit mode with the mouse moving every 50 passes, along four rows of the
// arena, no button held; the script's end types Esc.
std::string edit_script() {
  std::ostringstream script;
  for (int i = 0; i < 400; ++i) {
    const int x = 10 + (i % 100);
    const int y = 10 + ((i / 100) % 4) * 30;
    script << "mouse " << x << ' ' << y << " 0\npasses 50\n";
  }
  return script.str();
}

void time_edit_passes(benchmark::State& state) {
  const std::string text = edit_script();
  constexpr std::int64_t PASSES = 400 * 50;
  for (auto _ : state) {
    std::istringstream script(text);
    std::ostringstream out;
    std::ostringstream err;
    if (replay::run_script(script, "edit", out, err) != 0) {
      state.SkipWithError(err.str().c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * PASSES);
  state.counters["passes_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * PASSES),
                         benchmark::Counter::kIsRate);
}

void repeated(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMicrosecond);
}

// With built, also the click's tick in a world built afresh (for --layout).
void register_tick(const std::string& scenario, Builder build,
                   bool built = false) {
  benchmark::RegisterBenchmark(("tick/" + scenario).c_str(), time_ticks, build,
                               shipped_tick)
      ->UseManualTime()
      ->Apply(repeated);
  benchmark::RegisterBenchmark(("tick/" + scenario + "/reference").c_str(),
                               time_ticks, build, reference_tick)
      ->UseManualTime()
      ->Apply(repeated);
  bench::register_click_and_drag(scenario, build, shipped_tick, reference_tick,
                                 built);
}

void register_marking(const std::string& scenario, const Builder& build,
                      Marking mark, std::int32_t x, std::int32_t y) {
  benchmark::RegisterBenchmark(("mark/" + scenario).c_str(), time_marking,
                               build, mark, x, y)
      ->Apply(repeated);
  benchmark::RegisterBenchmark(("mark/" + scenario + "/reference").c_str(),
                               time_marking, build,
                               handrail::reference::mark_obstacle, x, y)
      ->Apply(repeated);
}

// `mark/NAME` times the fill, `mark/NAME-again` the same marking made again
// within one tick, as agents crowded round one obstacle make it.
void register_markings(const std::string& scenario, const Builder& build,
                       std::int32_t x, std::int32_t y) {
  register_marking(scenario, build, first_marking_in_tick, x, y);
  const Builder in_one_tick = [build] {
    build();
    handrail::shared_marking_begin_step(true);
  };
  register_marking(scenario + "-again", in_one_tick, marking_again_in_tick, x,
                   y);
}

// A tick scenario for a layout file, named after the file.
void register_layout_file(const std::string& path, const bench::Layout& layout,
                          bool built = false) {
  const std::string name = std::filesystem::path(path).stem().string();
  register_tick(
      name, [layout] { bench::build_layout(layout); }, built);
}

// The layouts the worst-case search found, kept beside the layout files of
// the built-in scenarios.
std::vector<std::string> worst_layout_files() {
  std::vector<std::string> paths;
  for (const auto& entry :
       std::filesystem::directory_iterator(HANDRAIL_LAYOUT_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("worst-", 0) == 0 && entry.path().extension() == ".layout") {
      paths.push_back(entry.path().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// --layout=FILE or --layout FILE (as often as wanted) times the tick of
// that layout instead of the suite; taken off the arguments before the
// suite sees them.
std::vector<std::string> take_layout_arguments(std::vector<char*>& arguments) {
  std::vector<std::string> paths;
  constexpr std::string_view FLAG = "--layout";
  for (auto it = arguments.begin() + 1; it != arguments.end();) {
    const std::string_view argument = *it;
    if (argument == FLAG && it + 1 != arguments.end()) {
      paths.emplace_back(*(it + 1));
      it = arguments.erase(it, it + 2);
    } else if (argument.substr(0, FLAG.size() + 1) == "--layout=") {
      paths.emplace_back(argument.substr(FLAG.size() + 1));
      it = arguments.erase(it);
    } else {
      ++it;
    }
  }
  return paths;
}

// Every file read first, so that a bad one stops the run before anything
// is timed; false after naming the fault.
bool register_layout_files(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    std::string error;
    const auto layout = bench::load_layout_file(path, error);
    if (!layout) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return false;
    }
    register_layout_file(path, *layout, true);
  }
  return true;
}

void register_suite() {
  register_tick("open", bench::build_open);
  register_tick("enclosed", bench::build_enclosed);
  register_tick("comb", bench::build_comb);
  for (const std::string& path : worst_layout_files()) {
    std::string error;
    const auto layout = bench::load_layout_file(path, error);
    if (layout) register_layout_file(path, *layout);
  }
  register_markings("full", bench::build_full_obstacle,
                    bench::FULL_MARK_START_X, bench::FULL_MARK_START_Y);
  register_markings("serpentine", bench::build_serpentine,
                    bench::SERPENTINE_MARK_START_X,
                    bench::SERPENTINE_MARK_START_Y);
  benchmark::RegisterBenchmark("runner/edit_passes", time_edit_passes)
      ->Apply(repeated)
      ->Unit(benchmark::kMillisecond);
}

// The comb is the one layout with a long description; show it as built.
void print_comb() {
  bench::build_comb();
  std::fprintf(stderr, "tick/comb layout:\n%s\n",
               bench::arena_picture().c_str());
}

bool console_format(const std::vector<char*>& arguments) {
  for (const char* argument : arguments) {
    if (std::strncmp(argument, "--benchmark_format=", 19) == 0) {
      return std::strcmp(argument + 19, "console") == 0;
    }
  }
  return true;
}

// The default flags first, so that the command line's own come later and
// win.
std::vector<char*> with_default_flags(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  for (const char* flag : DEFAULT_FLAGS) {
    arguments.insert(arguments.begin() + 1, const_cast<char*>(flag));
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments = with_default_flags(argc, argv);
  const std::vector<std::string> layout_paths =
      take_layout_arguments(arguments);
  if (layout_paths.empty()) {
    register_suite();
  } else if (!register_layout_files(layout_paths)) {
    return 2;
  }
  const bool console = console_format(arguments);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  if (layout_paths.empty()) print_comb();
  if (console) {
    bench::SpeedUpReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
