// Host keys to the keyboard BIOS's 16-bit codes, as a US keyboard's handler
// stores them and services 00h and 01h deliver them. No window system here:
// each front end names its host's keys as HostKey values.
#pragma once

#include <cstdint>
#include <optional>

namespace input {

// The keys of a US 101/102-key keyboard that can give a code. "Grey" keys
// are the separate cursor block; the keypad keys are named by their digit.
enum class HostKey : std::uint8_t {
  // clang-format off
  a, b, c, d, e, f, g, h, i, j, k, l, m,
  n, o, p, q, r, s, t, u, v, w, x, y, z,
  digit_1, digit_2, digit_3, digit_4, digit_5,
  digit_6, digit_7, digit_8, digit_9, digit_0,
  f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
  escape, minus, equals, backspace, tab, left_bracket, right_bracket,
  backslash, enter, space, semicolon, apostrophe, grave, comma, period, slash,
  grey_home, grey_up, grey_page_up, grey_left, grey_right, grey_end,
  grey_down, grey_page_down, grey_insert, grey_delete,
  keypad_0, keypad_1, keypad_2, keypad_3, keypad_4,
  keypad_5, keypad_6, keypad_7, keypad_8, keypad_9,
  keypad_period, keypad_multiply, keypad_minus, keypad_plus, keypad_divide,
  keypad_enter,
  // clang-format on
};
constexpr int HOST_KEY_COUNT = static_cast<int>(HostKey::keypad_enter) + 1;

// The shift state and the lock lights when the key goes down.
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps_lock = false;
  bool num_lock = false;
};

// The code the BIOS stores for the key and services 00h/01h deliver, or none
// when it stores nothing or only a code those services discard. Alt wins
// over Ctrl, Ctrl over Shift; Caps Lock swaps Shift for letters only; Num
// Lock swaps the keypad's cursor and digit codes, and Shift swaps them back.
// Alt with a keypad digit gives none: that digit belongs to AltNumericEntry.
std::optional<std::uint16_t> bios_code(HostKey key, KeyModifiers modifiers);

// The keypad digit (0..9) of a keypad key, or none.
std::optional<int> keypad_digit(HostKey key);

// Alt held while keypad digits are typed enters a character by its decimal
// number; when Alt is released the number modulo 256 is stored as the
// character with scan code 0.
class AltNumericEntry {
 public:
  // A keypad digit typed with Alt held.
  void digit(int value);
  // Alt went up: the code to store, or none when no digit was typed (or the
  // number gives character 0, which the services never deliver).
  std::optional<std::uint16_t> alt_released();

 private:
  bool typed_ = false;
  int value_ = 0;  // kept modulo 256 as it grows
};

}  // namespace input
