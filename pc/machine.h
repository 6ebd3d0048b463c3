// The emulated PC as a whole.
#pragma once

namespace pc {

// Every device back to its power-on state: no video mode set, video memory
// clear, the mouse driver installed with its defaults, an empty key buffer,
// no checks answered and no front end attached.
void power_on();

}  // namespace pc
