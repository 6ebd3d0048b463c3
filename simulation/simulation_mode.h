// Simulation mode: stops the agents on entry, sends them all to the cell
// under the mouse while the left button is held, and moves them one step
// each on every fifth pass.
#pragma once

#include <cstdint>

namespace handrail {

// Runs passes until a key is waiting; returns that key's code (0..65535).
// Entered and left with the cursor shown.
std::int32_t run_simulation_mode();

}  // namespace handrail
