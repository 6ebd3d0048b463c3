// Keyboard access through the keyboard BIOS. A key code is scan code * 256
// + character (0 for keys without one); Esc is 0x011B.
#pragma once

#include <cstdint>

namespace handrail {

// 0 when no key is waiting, else the code of the key at the head of the
// buffer, which stays there. Called at the start of every pass of a mode.
std::int32_t key_ready();
// Takes the key at the head of the buffer and returns its code, 0..65535.
// Called only after key_ready returned non-zero.
std::int32_t key_read();

}  // namespace handrail
