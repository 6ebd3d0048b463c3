// The browser's physical key names (KeyboardEvent.code) as the US keyboard's
// keys. No emscripten in here.
#pragma once

#include <optional>
#include <string_view>

#include "frontends/input/key_mapping.h"

namespace web {

// The key at that place on a US keyboard, or none for names that give no
// code (modifiers, lock keys, Pause, keys a PC keyboard lacks). The place
// counts, not the host's layout, as on a PC whose BIOS knows only US tables.
std::optional<input::HostKey> host_key(std::string_view dom_code);

}  // namespace web
