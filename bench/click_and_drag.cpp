// The tick after a click and the ticks of a drag.
#include "bench/click_and_drag.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "fixtures/goal_moves.h"
#include "fixtures/layouts/layout.h"
#include "fixtures/saved_world.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"

namespace bench {
namespace {

using Builder = std::function<void()>;
using Tick = void (*)();

// Ticks between two clicks, untimed, as after the warm-up: the world the
// click meets has settled with the goal it had.
constexpr int SETTLING_TICKS = 3;
// The world is put back to its state after the warm-up after this many
// clicks, or drag ticks, so that the agents do not wander off for good.
constexpr int CLICKS_BETWEEN_RESTORES = 12;
constexpr int DRAG_TICKS_BETWEEN_RESTORES = 48;

// Out of line, so that a profiler can single out the timed ticks.
[[gnu::noinline]] double timed(Tick tick) {
  const auto begin = std::chrono::steady_clock::now();
  tick();
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(end - begin).count();
}

struct Start {
  arena::GoalCell goal;  // where the layout sends its agents
  std::unique_ptr<arena::SavedWorld> world =
      std::make_unique<arena::SavedWorld>();
};

// Builds, runs the warm-up and keeps the world it leaves.
Start warmed_up(const Builder& build, Tick tick) {
  build();
  Start start;
  start.goal = {handrail::agents[1].goal_x, handrail::agents[1].goal_y};
  for (int i = 0; i < SETTLING_TICKS; ++i) tick();
  arena::save_world(*start.world);
  return start;
}

void settle(Tick tick) {
  for (int i = 0; i < SETTLING_TICKS; ++i) tick();
}

// Clicks go to the cell beside the layout's goal and back again, each
// given by click(to) and timed for the one tick after it.
template <typename Click>
void time_clicks(benchmark::State& state, const Builder& build, Tick tick,
                 Click click) {
  const Start start = warmed_up(build, tick);
  const arena::GoalCell away = arena::click_beside(start.goal.x, start.goal.y);
  bool at_goal = true;
  int clicks = 0;
  for (auto _ : state) {
    if (clicks == CLICKS_BETWEEN_RESTORES) {
      arena::restore_world(*start.world);
      settle(tick);
      at_goal = true;
      clicks = 0;
    }
    const arena::GoalCell to = at_goal ? away : start.goal;
    at_goal = !at_goal;
    click(to);
    state.SetIterationTime(timed(tick));
    settle(tick);
    ++clicks;
  }
}

// The click as the program takes it: every agent retargeted.
void time_after_click(benchmark::State& state, const Builder& build,
                      Tick tick) {
  time_clicks(state, build, tick, [](const arena::GoalCell& to) {
    handrail::retarget_all_agents(to.x, to.y);
  });
}

// The same click, but the world as it stands just before it built afresh,
// with the clicked goal, before the tick.
void time_after_click_built(benchmark::State& state, const Builder& build,
                            Tick tick) {
  time_clicks(state, build, tick, [](const arena::GoalCell& to) {
    Layout layout = current_layout();
    layout.goal = {to.x, to.y};
    build_layout(layout);
  });
}

// Every tick a new goal, two cells on along the goal's row.
void time_drag(benchmark::State& state, const Builder& build, Tick tick) {
  const Start start = warmed_up(build, tick);
  int drag_tick = 0;
  for (auto _ : state) {
    if (drag_tick == DRAG_TICKS_BETWEEN_RESTORES) {
      arena::restore_world(*start.world);
      settle(tick);
      drag_tick = 0;
    }
    const arena::GoalCell to =
        arena::dragged_goal(start.goal.x, start.goal.y, drag_tick++);
    handrail::retarget_all_agents(to.x, to.y);
    state.SetIterationTime(timed(tick));
  }
}

void add(const std::string& name,
         void (*time)(benchmark::State&, const Builder&, Tick),
         const Builder& build, Tick tick) {
  benchmark::RegisterBenchmark(name.c_str(), time, build, tick)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

void register_click_and_drag(const std::string& scenario,
                             const std::function<void()>& build,
                             void (*shipped_tick)(), void (*reference_tick)(),
                             bool built) {
  const std::string prefix = "tick/" + scenario;
  add(prefix + "/after-click", time_after_click, build, shipped_tick);
  add(prefix + "/after-click/reference", time_after_click, build,
      reference_tick);
  if (built) {
    add(prefix + "/after-click-built", time_after_click_built, build,
        shipped_tick);
  }
  add(prefix + "/drag", time_drag, build, shipped_tick);
  add(prefix + "/drag/reference", time_drag, build, reference_tick);
}

}  // namespace bench
