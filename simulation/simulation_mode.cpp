// Simulation mode. For now it keeps the mode contract only: the agents do not
// move yet.
#include "simulation/simulation_mode.h"

#include "devices/keyboard.h"
#include "devices/mouse.h"

namespace handrail {

std::int32_t run_simulation_mode() {
  while (true) {
    if (key_ready() != 0) return key_read();
    mouse_poll();
  }
}

}  // namespace handrail
