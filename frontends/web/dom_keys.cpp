// KeyboardEvent.code names to US keyboard keys.
#include "frontends/web/dom_keys.h"

#include <array>
#include <utility>

namespace web {
namespace {

using input::HostKey;

// Translates a browser key name by trying the regular families first (letters, digit row, keypad
// digits, function keys) and then a table of single names. The family parsers return a number or
// -1, and offset adds that number to the family's first key. This relies on HostKey listing each
// family without gaps and in order; inserting a value inside one would shift the keys after it.
HostKey offset(HostKey first, int by) {
  return static_cast<HostKey>(static_cast<int>(first) + by);
}

// "Key" + one capital letter, "Digit" + one digit, "Numpad" + one digit,
// "F" + 1..12: the value after the prefix, or -1.
int suffix_letter(std::string_view code) {
  if (code.size() != 4 || code.substr(0, 3) != "Key") return -1;
  const char c = code[3];
  return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

// The length must fit exactly, so "Numpad7" gives 7 while "NumpadAdd" is turned down here and
// found later in NAMED.
int suffix_digit(std::string_view code, std::string_view prefix) {
  if (code.size() != prefix.size() + 1 ||
      code.substr(0, prefix.size()) != prefix) {
    return -1;
  }
  const char c = code.back();
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// Builds the number digit by digit: "F12" gives 1, then 12. "F" alone, "F0" and "F13" give -1.
int function_key_number(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return -1;
  int number = 0;
  for (const char c : code.substr(1)) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 12 ? number : -1;
}

// The size must equal the number of entries: too small does not compile, and too large leaves
// pairs with empty names at the end. Both "Backslash" and "IntlBackslash" lead to the same key.
constexpr std::array<std::pair<std::string_view, HostKey>, 33> NAMED = {{
    {"Escape", HostKey::escape},
    {"Minus", HostKey::minus},
    {"Equal", HostKey::equals},
    {"Backspace", HostKey::backspace},
    {"Tab", HostKey::tab},
    {"BracketLeft", HostKey::left_bracket},
    {"BracketRight", HostKey::right_bracket},
    {"Backslash", HostKey::backslash},
    {"IntlBackslash", HostKey::backslash},
    {"Enter", HostKey::enter},
    {"Space", HostKey::space},
    {"Semicolon", HostKey::semicolon},
    {"Quote", HostKey::apostrophe},
    {"Backquote", HostKey::grave},
    {"Comma", HostKey::comma},
    {"Period", HostKey::period},
    {"Slash", HostKey::slash},
    {"Home", HostKey::grey_home},
    {"ArrowUp", HostKey::grey_up},
    {"PageUp", HostKey::grey_page_up},
    {"ArrowLeft", HostKey::grey_left},
    {"ArrowRight", HostKey::grey_right},
    {"End", HostKey::grey_end},
    {"ArrowDown", HostKey::grey_down},
    {"PageDown", HostKey::grey_page_down},
    {"Insert", HostKey::grey_insert},
    {"Delete", HostKey::grey_delete},
    {"NumpadDecimal", HostKey::keypad_period},
    {"NumpadMultiply", HostKey::keypad_multiply},
    {"NumpadSubtract", HostKey::keypad_minus},
    {"NumpadAdd", HostKey::keypad_plus},
    {"NumpadDivide", HostKey::keypad_divide},
    {"NumpadEnter", HostKey::keypad_enter},
}};

}  // namespace

std::optional<HostKey> host_key(std::string_view dom_code) {
  if (const int letter = suffix_letter(dom_code); letter >= 0) {
    return offset(HostKey::a, letter);
  }
  // The enum orders the digit row 1..9, 0.
  if (const int digit = suffix_digit(dom_code, "Digit"); digit >= 0) {
    // Zero comes after nine in the enum, so it can't be reached by adding to digit_1; "Digit1"
    // adds 0 and "Digit9" adds 8.
    return digit == 0 ? HostKey::digit_0 : offset(HostKey::digit_1, digit - 1);
  }
  if (const int digit = suffix_digit(dom_code, "Numpad"); digit >= 0) {
    // Unlike the digit row, the keypad is counted from 0, so the digit is the offset itself.
    return offset(HostKey::keypad_0, digit);
  }
  if (const int number = function_key_number(dom_code); number >= 0) {
    return offset(HostKey::f1, number - 1);
  }
  // Names are compared whole and with their case; one found nowhere gives no key.
  for (const auto& [name, key] : NAMED) {
    if (name == dom_code) return key;
  }
  return std::nullopt;
}

}  // namespace web
