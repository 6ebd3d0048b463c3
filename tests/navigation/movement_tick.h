// A movement tick as the simulation mode runs it: marks cleared, then every
// agent stepped in id order.
#pragma once

#include <cstdint>

#include "navigation/agent_step.h"
#include "shell/world_state.h"

namespace test_support {

inline void movement_tick() {
  handrail::clear_grid(handrail::mark_grid);
  for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
    handrail::agent_step(id);
  }
}

}  // namespace test_support
