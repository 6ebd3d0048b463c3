// The keys that belong to the page, not to the PC: the same host controls
// as the desktop window's, named by the browser's physical key names
// (KeyboardEvent.code). No emscripten in here.
#pragma once

#include <optional>
#include <string_view>

#include "frontends/input/host_control.h"
#include "frontends/input/key_mapping.h"

namespace web {

// The control a key stands for with these modifiers held, or none.
std::optional<input::HostControl> page_control(std::string_view dom_code,
                                               input::KeyModifiers modifiers);

}  // namespace web
