// What the emulated PC's components tell each other; not for front ends.
#pragma once

#include <cstdint>

namespace pc {

// The frame buffer, writable, for the mouse driver's cursor.
std::uint8_t* writable_frame_buffer();

// A resident mouse driver watches mode sets: it takes its cursor off the old
// screen before the set and is hidden (flag -1) after it.
void mouse_driver_before_mode_set();
void mouse_driver_after_mode_set();

}  // namespace pc

namespace pc {

// Each device back to its power-on state; power_on calls all three.
void reset_video();
void reset_mouse_hardware();
void reset_keyboard();  // an empty buffer, no checks answered, no front end

}  // namespace pc
