// Ticks that follow the user's hand rather than a still world: the first
// tick after a click beside the goal, and the ticks of a goal dragged
// across the arena, each in the world the ticks before left, its caches
// and all.
#pragma once

#include <functional>
#include <string>

namespace bench {

// Registers tick/SCENARIO/after-click and tick/SCENARIO/drag, each in both
// forms (".../reference" for the reference one); with built, also
// tick/SCENARIO/after-click-built: the same tick in the shipped form with
// the world built afresh just before it, which shows what the state the
// earlier ticks leave costs or saves (the suite leaves it out: rebuilding
// the world every time makes it slow to run).
void register_click_and_drag(const std::string& scenario,
                             const std::function<void()>& build,
                             void (*shipped_tick)(), void (*reference_tick)(),
                             bool built);

}  // namespace bench
