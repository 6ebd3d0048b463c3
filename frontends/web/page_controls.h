// The keys that belong to the page, not to the PC: the same host controls
// as the desktop window's, named by the browser's physical key names
// (KeyboardEvent.code). No emscripten in here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "frontends/input/key_mapping.h"

namespace web {

enum class PageControl : std::uint8_t {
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

// The control a key stands for with these modifiers held, or none.
std::optional<PageControl> page_control(std::string_view dom_code,
                                        input::KeyModifiers modifiers);

// Whether a held key repeating carries the control out again: only the
// pace's steps do, as in the window.
bool repeats(PageControl control);

}  // namespace web
