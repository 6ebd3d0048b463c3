// The host controls: keys that belong to the front end, not to the PC, the
// same on the desktop window and on the page. Each front end says which of
// its host's keys stand for them.
#pragma once

#include <cstdint>

namespace input {

enum class HostControl : std::uint8_t {
  full_screen,  // Alt+Enter
  pause,        // Pause (Ctrl+Pause is the PC's Break)
  step,         // Ctrl+Alt+N: one movement tick, then halt
  back,         // Ctrl+Alt+B: back one movement tick, while paused
  slower,       // Ctrl+Alt+- (keypad - too)
  faster,       // Ctrl+Alt+= (keypad + too)
  screenshot,   // Ctrl+Alt+S
  inspector,    // Ctrl+Alt+I
  layers,       // Ctrl+Alt+L
};

// Whether a held key repeating carries the control out again: only the
// pace's steps do.
constexpr bool repeats(HostControl control) {
  return control == HostControl::slower || control == HostControl::faster;
}

}  // namespace input
