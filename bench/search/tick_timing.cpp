// Tick timing.
#include "bench/search/tick_timing.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "fixtures/goal_moves.h"
#include "fixtures/saved_world.h"
#include "navigation/reference/movement_tick.h"
#include "simulation/simulation_mode.h"

namespace bench {
namespace {

// Takes a copy, so sorting leaves the caller's times in the order they were measured. The list
// must not be empty; with an even number of times the upper middle one is taken, as in index 2 of
// 4.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double timed_tick(Form form) {
  const auto begin = std::chrono::steady_clock::now();
  if (form == Form::shipped) {
    handrail::run_movement_tick();
  } else {
    handrail::reference::movement_tick();
  }
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(end - begin).count();
}

TickTimes summary(const std::vector<double>& shipped,
                  const std::vector<double>& plain) {
  TickTimes result;
  result.shipped_fastest_us = *std::min_element(shipped.begin(), shipped.end());
  result.shipped_median_us = median(shipped);
  // With one form timed, plain is empty and the reference fields keep their 0, which then means
  // not measured.
  if (!plain.empty()) {
    result.reference_fastest_us = *std::min_element(plain.begin(), plain.end());
    result.reference_median_us = median(plain);
  }
  return result;
}

}  // namespace

TickTimes time_click_tick(const Layout& layout, std::int32_t warm_up,
                          std::int32_t times, bool both_forms) {
  build_layout(layout);
  for (std::int32_t i = 0; i < warm_up; ++i) handrail::run_movement_tick();
  const auto start = std::make_unique<arena::SavedWorld>();
  arena::save_world(*start);
  const arena::GoalCell to = arena::click_beside(layout.goal.x, layout.goal.y);
  const auto click_tick = [&](Form form) {
    // The saved world has already had its warm-up, so the ticks below come on top of it: with
    // warm_up 3, the timed tick is the seventh since the layout was built. The retargeting must
    // come after them, or they would answer the new goal before the clock starts.
    arena::restore_world(*start);
    for (std::int32_t i = 0; i < warm_up; ++i) handrail::run_movement_tick();
    handrail::retarget_all_agents(to.x, to.y);
    return timed_tick(form);
  };
  std::vector<double> shipped;
  std::vector<double> plain;
  // Taking the forms in turn spreads a slow spell of the machine over both. times must be at least
  // 1, since summary needs a shipped time.
  for (std::int32_t i = 0; i < times; ++i) {
    shipped.push_back(click_tick(Form::shipped));
    if (both_forms) plain.push_back(click_tick(Form::reference));
  }
  return summary(shipped, plain);
}

TickTimes time_layout_tick(const Layout& layout, std::int32_t warm_up,
                           std::int32_t times, bool both_forms) {
  build_layout(layout);
  for (std::int32_t i = 0; i < warm_up; ++i) handrail::run_movement_tick();
  const auto start = std::make_unique<arena::SavedWorld>();
  arena::save_world(*start);
  std::vector<double> shipped;
  std::vector<double> plain;
  for (std::int32_t i = 0; i < times; ++i) {
    arena::restore_world(*start);
    shipped.push_back(timed_tick(Form::shipped));
    if (!both_forms) continue;
    // The shipped tick has just moved the world on; without a second restore the reference form
    // would be timed on the tick after it, and the two could not be compared.
    arena::restore_world(*start);
    plain.push_back(timed_tick(Form::reference));
  }
  return summary(shipped, plain);
}

}  // namespace bench
