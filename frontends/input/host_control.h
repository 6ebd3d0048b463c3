// The host controls: keys that belong to the front end, not to the PC, the
// same on the desktop window and on the page. Each front end says which of
// its host's keys stand for them.
#pragma once

#include <cstdint>

namespace input {

enum class HostControl : std::uint8_t {
  full_screen,   // Alt+Enter
  pause,         // Pause (Ctrl+Pause is the PC's Break)
  step,          // Ctrl+Alt+N: one movement tick, then halt
  back,          // Ctrl+Alt+B: back one movement tick, while paused
  slower,        // Ctrl+Alt+- (keypad - too)
  faster,        // Ctrl+Alt+= (keypad + too)
  screenshot,    // Ctrl+Alt+S
  inspector,     // Ctrl+Alt+I
  layers,        // Ctrl+Alt+L
  undo,          // Ctrl+Alt+Z: the last stroke of this visit to edit mode
  clear_walls,   // Ctrl+Alt+C: every wall erased, through the edit mode
  run_to_event,  // Ctrl+Alt+R: run on to the pinned agent's next detour or
                 // give-up, and stop there
  zoom,          // Ctrl+Alt+A: the arena fills the window, or the whole
                 // screen again
  // Mouse keys (mouse_keys.h): the PC's mouse without a pointer.
  mouse_left,    // Ctrl+Alt+Left: a cell left (with Shift, eight)
  mouse_right,   // Ctrl+Alt+Right
  mouse_up,      // Ctrl+Alt+Up
  mouse_down,    // Ctrl+Alt+Down
  left_button,   // Ctrl+Alt+Space: the left button down, or up again
  right_button,  // Ctrl+Alt+E: the right button (the eraser) down, or up
};

// Whether a held key repeating carries the control out again: the pace's
// steps and the mouse keys' moves do.
constexpr bool repeats(HostControl control) {
  switch (control) {
    case HostControl::slower:
    case HostControl::faster:
    case HostControl::mouse_left:
    case HostControl::mouse_right:
    case HostControl::mouse_up:
    case HostControl::mouse_down: return true;
    default: return false;
  }
}

}  // namespace input
