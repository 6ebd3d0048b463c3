// SDL's physical key positions as the US keyboard's keys.
#pragma once

#include <SDL_scancode.h>

#include <optional>

#include "frontends/input/key_mapping.h"

namespace window {

// The key at the scancode's place on a US keyboard, or none for keys that
// give no code (modifiers, lock keys, Pause, keys a PC keyboard lacks).
std::optional<input::HostKey> host_key(SDL_Scancode scancode);

}  // namespace window
