// Edit mode: the left button walls the free cell under the mouse, the right
// button erases a wall there. The agents stand still.
#pragma once

#include <cstdint>

namespace handrail {

// Runs passes until a key is waiting; returns that key's code (0..65535).
// Entered and left with the cursor shown.
std::int32_t run_edit_mode();

}  // namespace handrail
