// SDL's keys and mouse buttons as the front end's: physical key positions
// as the US keyboard's keys, the host controls, the shift state, the
// driver's button bits.
#pragma once

#include <SDL_keyboard.h>
#include <SDL_stdinc.h>

#include <optional>

#include "frontends/input/host_control.h"
#include "frontends/input/key_mapping.h"

namespace window {

// The key at the scancode's place on a US keyboard, or none for keys that
// give no code (modifiers, lock keys, Pause, keys a PC keyboard lacks).
std::optional<input::HostKey> host_key(SDL_Scancode scancode);

// The host control the key stands for with the modifiers mod held, or none.
std::optional<input::HostControl> host_control(SDL_Scancode scancode,
                                               Uint16 mod);

// Shift, Ctrl, Alt and the lock keys, which give no keystroke of their own.
bool is_modifier_or_lock(SDL_Scancode scancode);

// The shift state and the lock lights in SDL's modifier bits.
input::KeyModifiers key_modifiers(Uint16 mod);

// The driver's bit (pc::MOUSE_BUTTON_*) for an SDL button; 0 for others.
int button_bit(Uint8 button);

}  // namespace window
