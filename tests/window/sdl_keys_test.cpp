// The window's host controls by SDL's key positions: the same keys as the
// page's, and nothing that a program's keystroke needs.
#include "frontends/window/sdl_keys.h"

#include <SDL_mouse.h>
#include <gtest/gtest.h>

#include <optional>

#include "pc/front_end.h"

namespace {

using input::HostControl;

// Each row pairs a key position and a modifier mask with the one answer host_control must give.
// The near misses matter as much as the hits: N is a control with Ctrl+Alt but must give nothing
// with Ctrl or Alt alone, so a looser modifier test fails here.
TEST(SdlKeys, NameTheHostControlsAndNothingElse) {
  constexpr Uint16 NONE = KMOD_NONE;
  constexpr Uint16 ALT = KMOD_LALT;
  constexpr Uint16 CTRL = KMOD_LCTRL;
  // Left Ctrl with right Alt, while ALT above is the left one: between them the rows need both Alt
  // keys to count, so a check of KMOD_LALT alone would fail the Ctrl+Alt rows.
  constexpr Uint16 CTRL_ALT = KMOD_LCTRL | KMOD_RALT;
  const struct {
    SDL_Scancode scancode;
    Uint16 mod;
    // Empty when the host must not claim the keystroke; it compares equal only to an empty result.
    std::optional<HostControl> control;
  } cases[] = {
      {SDL_SCANCODE_RETURN, ALT, HostControl::full_screen},
      {SDL_SCANCODE_KP_ENTER, ALT, HostControl::full_screen},
      {SDL_SCANCODE_RETURN, CTRL_ALT, std::nullopt},  // the PC's Ctrl+Alt+Enter
      {SDL_SCANCODE_RETURN, NONE, std::nullopt},
      {SDL_SCANCODE_PAUSE, NONE, HostControl::pause},
      {SDL_SCANCODE_PAUSE, ALT, HostControl::pause},
      {SDL_SCANCODE_PAUSE, CTRL, std::nullopt},  // Break
      {SDL_SCANCODE_N, CTRL_ALT, HostControl::step},
      {SDL_SCANCODE_N, CTRL, std::nullopt},
      {SDL_SCANCODE_N, ALT, std::nullopt},
      {SDL_SCANCODE_B, CTRL_ALT, HostControl::back},
      {SDL_SCANCODE_MINUS, CTRL_ALT, HostControl::slower},
      {SDL_SCANCODE_KP_MINUS, CTRL_ALT, HostControl::slower},
      {SDL_SCANCODE_EQUALS, CTRL_ALT, HostControl::faster},
      {SDL_SCANCODE_EQUALS, CTRL_ALT | KMOD_LSHIFT, HostControl::faster},
      {SDL_SCANCODE_KP_PLUS, CTRL_ALT, HostControl::faster},
      {SDL_SCANCODE_S, CTRL_ALT, HostControl::screenshot},
      {SDL_SCANCODE_I, CTRL_ALT, HostControl::inspector},
      {SDL_SCANCODE_L, CTRL_ALT, HostControl::layers},
      {SDL_SCANCODE_A, CTRL_ALT, HostControl::zoom},
      {SDL_SCANCODE_A, CTRL, std::nullopt},
      {SDL_SCANCODE_Q, CTRL_ALT, std::nullopt},
      {SDL_SCANCODE_ESCAPE, CTRL_ALT, std::nullopt},
      // The mouse keys: grey arrows and the keypad's, Space and E.
      {SDL_SCANCODE_LEFT, CTRL_ALT, HostControl::mouse_left},
      {SDL_SCANCODE_LEFT, CTRL_ALT | KMOD_LSHIFT, HostControl::mouse_left},
      {SDL_SCANCODE_KP_4, CTRL_ALT, HostControl::mouse_left},
      {SDL_SCANCODE_RIGHT, CTRL_ALT, HostControl::mouse_right},
      {SDL_SCANCODE_KP_6, CTRL_ALT, HostControl::mouse_right},
      {SDL_SCANCODE_UP, CTRL_ALT, HostControl::mouse_up},
      {SDL_SCANCODE_KP_8, CTRL_ALT, HostControl::mouse_up},
      {SDL_SCANCODE_DOWN, CTRL_ALT, HostControl::mouse_down},
      {SDL_SCANCODE_KP_2, CTRL_ALT, HostControl::mouse_down},
      {SDL_SCANCODE_LEFT, KMOD_LCTRL, std::nullopt},  // the PC's Ctrl+Left
      {SDL_SCANCODE_SPACE, CTRL_ALT, HostControl::left_button},
      {SDL_SCANCODE_E, CTRL_ALT, HostControl::right_button},
      {SDL_SCANCODE_Z, CTRL_ALT, HostControl::undo},
      {SDL_SCANCODE_Z, KMOD_LCTRL, std::nullopt},  // the PC's Ctrl+Z
      {SDL_SCANCODE_C, CTRL_ALT, HostControl::clear_walls},
      {SDL_SCANCODE_R, CTRL_ALT, HostControl::run_to_event},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every wrong row. The mask
  // is printed in decimal: CTRL_ALT is 64 + 512, shown as 576.
  for (const auto& c : cases) {
    EXPECT_EQ(window::host_control(c.scancode, c.mod), c.control)
        << SDL_GetScancodeName(c.scancode) << " mod " << c.mod;
  }
}

TEST(SdlKeys, KeyModifiersReadEachBit) {
  // Shift and Ctrl come from the right side and Alt from the left, so a flag read from only the
  // opposite side's bit would stay false.
  const input::KeyModifiers all = window::key_modifiers(
      KMOD_RSHIFT | KMOD_RCTRL | KMOD_LALT | KMOD_CAPS | KMOD_NUM);
  EXPECT_TRUE(all.shift && all.ctrl && all.alt && all.caps_lock &&
              all.num_lock);
  // One lock bit alone shows that the flags are independent: a conversion that set them all for a
  // nonzero mask would pass the check above but not this one.
  const input::KeyModifiers caps = window::key_modifiers(KMOD_CAPS);
  EXPECT_TRUE(caps.caps_lock);
  EXPECT_FALSE(caps.shift || caps.ctrl || caps.alt || caps.num_lock);
}

// SDL numbers left, middle and right as 1, 2 and 3, which are ordinals and not masks: 3 used as a
// mask would be two bits at once. Each button is therefore checked against its own constant.
TEST(SdlKeys, ButtonsAreTheDriversBits) {
  EXPECT_EQ(window::button_bit(SDL_BUTTON_LEFT), pc::MOUSE_BUTTON_LEFT);
  EXPECT_EQ(window::button_bit(SDL_BUTTON_RIGHT), pc::MOUSE_BUTTON_RIGHT);
  EXPECT_EQ(window::button_bit(SDL_BUTTON_MIDDLE), pc::MOUSE_BUTTON_MIDDLE);
  // A button without a bit gives 0, which changes nothing when combined into a button mask.
  EXPECT_EQ(window::button_bit(SDL_BUTTON_X1), 0);
}

}  // namespace
