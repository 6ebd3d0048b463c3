// SDL scancodes to US keyboard keys: the place on the keyboard counts, not
// the host's layout, as on a PC whose BIOS knows only the US tables.
#include "frontends/window/sdl_keys.h"

#include <SDL_mouse.h>

#include "pc/front_end.h"

namespace window {

// Letters, digits, function keys and keypad 1 to 9 are found by their offset in a run of
// scancodes, and the rest by a switch. WindowFrontEnd::handle_key_down comes here last, after
// host_control and is_modifier_or_lock have had the key, and passes the result on with
// key_modifiers; a key that yields none is dropped there.
std::optional<input::HostKey> host_key(SDL_Scancode scancode) {
  using input::HostKey;
  // Needs HostKey's letters to stay consecutive from a to z: C is two past A in SDL, so it becomes
  // the value two past HostKey::a.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<HostKey>(static_cast<int>(HostKey::a) + scancode -
                                SDL_SCANCODE_A);
  }
  // SDL orders both digit rows 1..9, 0 and F1..F12 as the enum does.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    // SDL's 0 comes after 9, so the 0 key gives digit_1 + 9.
    return static_cast<HostKey>(static_cast<int>(HostKey::digit_1) + scancode -
                                SDL_SCANCODE_1);
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<HostKey>(static_cast<int>(HostKey::f1) + scancode -
                                SDL_SCANCODE_F1);
  }
  // Num Lock plays no part: keypad 7 gives the same HostKey either way, and the lock's state
  // travels separately in key_modifiers. Keypad 0 is outside this range and has its own case
  // below.
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return static_cast<HostKey>(static_cast<int>(HostKey::keypad_1) + scancode -
                                SDL_SCANCODE_KP_1);
  }
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return HostKey::escape;
    case SDL_SCANCODE_MINUS: return HostKey::minus;
    case SDL_SCANCODE_EQUALS: return HostKey::equals;
    case SDL_SCANCODE_BACKSPACE: return HostKey::backspace;
    case SDL_SCANCODE_TAB: return HostKey::tab;
    case SDL_SCANCODE_LEFTBRACKET: return HostKey::left_bracket;
    case SDL_SCANCODE_RIGHTBRACKET: return HostKey::right_bracket;
    case SDL_SCANCODE_BACKSLASH: return HostKey::backslash;
    // The extra key of non-US keyboards has no US place of its own, so it doubles as the
    // backslash.
    case SDL_SCANCODE_NONUSBACKSLASH: return HostKey::backslash;
    case SDL_SCANCODE_RETURN: return HostKey::enter;
    case SDL_SCANCODE_SPACE: return HostKey::space;
    case SDL_SCANCODE_SEMICOLON: return HostKey::semicolon;
    case SDL_SCANCODE_APOSTROPHE: return HostKey::apostrophe;
    case SDL_SCANCODE_GRAVE: return HostKey::grave;
    case SDL_SCANCODE_COMMA: return HostKey::comma;
    case SDL_SCANCODE_PERIOD: return HostKey::period;
    case SDL_SCANCODE_SLASH: return HostKey::slash;
    // The separate navigation keys keep values apart from the keypad's, so later steps can tell
    // grey Home from keypad 7.
    case SDL_SCANCODE_HOME: return HostKey::grey_home;
    case SDL_SCANCODE_UP: return HostKey::grey_up;
    case SDL_SCANCODE_PAGEUP: return HostKey::grey_page_up;
    case SDL_SCANCODE_LEFT: return HostKey::grey_left;
    case SDL_SCANCODE_RIGHT: return HostKey::grey_right;
    case SDL_SCANCODE_END: return HostKey::grey_end;
    case SDL_SCANCODE_DOWN: return HostKey::grey_down;
    case SDL_SCANCODE_PAGEDOWN: return HostKey::grey_page_down;
    case SDL_SCANCODE_INSERT: return HostKey::grey_insert;
    case SDL_SCANCODE_DELETE: return HostKey::grey_delete;
    case SDL_SCANCODE_KP_0: return HostKey::keypad_0;
    case SDL_SCANCODE_KP_PERIOD: return HostKey::keypad_period;
    case SDL_SCANCODE_KP_MULTIPLY: return HostKey::keypad_multiply;
    case SDL_SCANCODE_KP_MINUS: return HostKey::keypad_minus;
    case SDL_SCANCODE_KP_PLUS: return HostKey::keypad_plus;
    case SDL_SCANCODE_KP_DIVIDE: return HostKey::keypad_divide;
    case SDL_SCANCODE_KP_ENTER: return HostKey::keypad_enter;
    default: return std::nullopt;
  }
}

// Asked before host_key, so a combination claimed here never reaches the program. Shift is not
// looked at: handle_key_down passes it to carry_out on its own.
std::optional<input::HostControl> host_control(SDL_Scancode scancode,
                                               Uint16 mod) {
  using input::HostControl;
  // KMOD_CTRL and KMOD_ALT each cover the left and the right key, so either side will do.
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const bool enter =
      scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && alt && !ctrl) return HostControl::full_screen;
  // Ctrl+Pause must fall through to none, because handle_key_down then turns it into Break.
  if (scancode == SDL_SCANCODE_PAUSE && !ctrl) return HostControl::pause;
  // From here on both Ctrl and Alt are required; either one alone leaves the key to the program.
  if (!ctrl || !alt) return std::nullopt;
  switch (scancode) {
    case SDL_SCANCODE_N: return HostControl::step;
    case SDL_SCANCODE_B: return HostControl::back;
    case SDL_SCANCODE_MINUS:
    case SDL_SCANCODE_KP_MINUS: return HostControl::slower;
    case SDL_SCANCODE_EQUALS:
    case SDL_SCANCODE_KP_PLUS: return HostControl::faster;
    case SDL_SCANCODE_S: return HostControl::screenshot;
    case SDL_SCANCODE_I: return HostControl::inspector;
    case SDL_SCANCODE_L: return HostControl::layers;
    case SDL_SCANCODE_Z: return HostControl::undo;
    case SDL_SCANCODE_C: return HostControl::clear_walls;
    case SDL_SCANCODE_R: return HostControl::run_to_event;
    case SDL_SCANCODE_A: return HostControl::zoom;
    case SDL_SCANCODE_LEFT:
    // Keypad 4, 6, 8 and 2 act as arrows here whatever Num Lock says.
    case SDL_SCANCODE_KP_4: return HostControl::mouse_left;
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6: return HostControl::mouse_right;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8: return HostControl::mouse_up;
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2: return HostControl::mouse_down;
    case SDL_SCANCODE_SPACE: return HostControl::left_button;
    case SDL_SCANCODE_E: return HostControl::right_button;
    default: return std::nullopt;
  }
}

// SDL numbers the eight left and right modifiers in one run, from LCTRL to RGUI. handle_key_down
// returns on these keys before it looks at the pause; otherwise pressing Ctrl on the way to
// Ctrl+Alt+N would already end it.
bool is_modifier_or_lock(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
         scancode == SDL_SCANCODE_CAPSLOCK ||
         scancode == SDL_SCANCODE_NUMLOCKCLEAR ||
         scancode == SDL_SCANCODE_SCROLLLOCK || scancode == SDL_SCANCODE_MODE;
}

input::KeyModifiers key_modifiers(Uint16 mod) {
  // The values are matched by position: Shift, Ctrl, Alt, Caps Lock, Num Lock. All are bools, so a
  // swapped pair would still compile.
  return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0,
          (mod & KMOD_ALT) != 0, (mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0};
}

// SDL numbers its buttons in sequence instead of giving each a bit, hence the table.
int button_bit(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return pc::MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return pc::MOUSE_BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return pc::MOUSE_BUTTON_MIDDLE;
    default: return 0;
  }
}

}  // namespace window
