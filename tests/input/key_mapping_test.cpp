// Host keys to BIOS codes, as a table of keys and shift states.
#include "frontends/input/key_mapping.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

using input::AltNumericEntry;
using input::bios_code;
using input::HostKey;
using input::KeyModifiers;

// Checks how a host key and its shift states become a 16-bit BIOS code, with the scan code in the
// high byte and the character in the low one. A table of single cases fixes exact codes, and a
// sweep over the whole key range then checks limits that must hold for every code given. Keys that
// store nothing are part of the contract and are expected as an empty optional. The last tests
// cover typing a character by its number: which keys count as digits, and how the digits add up
// until Alt is released.
constexpr KeyModifiers PLAIN{};
constexpr KeyModifiers SHIFT{.shift = true};
constexpr KeyModifiers CTRL{.ctrl = true};
constexpr KeyModifiers ALT{.alt = true};
constexpr KeyModifiers CAPS{.caps_lock = true};
constexpr KeyModifiers SHIFT_CAPS{.shift = true, .caps_lock = true};
constexpr KeyModifiers NUM{.num_lock = true};
constexpr KeyModifiers SHIFT_NUM{.shift = true, .num_lock = true};
constexpr KeyModifiers CTRL_ALT{.ctrl = true, .alt = true};
// Shift is written before Ctrl because designated initializers in C++ must follow the order in
// which the members are declared.
constexpr KeyModifiers CTRL_SHIFT{.shift = true, .ctrl = true};
constexpr KeyModifiers CTRL_CAPS{.ctrl = true, .caps_lock = true};

// An empty optional, not a zero code, means that no key is stored. The two differ from a code
// whose character byte alone is zero: Ctrl+2 gives 0x0300 and is a real key.
constexpr std::optional<std::uint16_t> NOTHING = std::nullopt;

// One row: the label printed on failure, the key, the modifiers held with it, and the code
// expected.
struct Case {
  const char* what;
  HostKey key;
  KeyModifiers modifiers;
  std::optional<std::uint16_t> code;
};

// Both sides of a comparison go through this, so a failure shows codes in hex as the table writes
// them. A 16-bit code takes at most six characters, as in "0x1E61", which with the closing zero
// fits the buffer of eight.
std::string text(std::optional<std::uint16_t> code) {
  if (!code) return "nothing";
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "0x%04X", *code);
  return buffer;
}

// Read a code as two bytes: for "a", 0x1E61 is scan 1Eh and character 61h. Ctrl keeps the scan
// code and leaves the low five bits of the letter, so 61h becomes 01h and the code 0x1E01. Shift
// and Caps Lock cancel each other on letters, as Shift and Num Lock do on the keypad digits.
// Function keys change their scan code instead, from 3Bh for F1 to 54h with Shift.
const Case CASES[] = {
    {"Esc", HostKey::escape, PLAIN, 0x011B},
    {"Shift+Esc", HostKey::escape, SHIFT, 0x011B},
    {"Ctrl+Esc", HostKey::escape, CTRL, 0x011B},
    {"Alt+Esc is only for service 10h", HostKey::escape, ALT, NOTHING},
    {"space", HostKey::space, PLAIN, 0x3920},
    {"Shift+space", HostKey::space, SHIFT, 0x3920},
    {"Ctrl+space", HostKey::space, CTRL, 0x3920},
    {"Alt+space", HostKey::space, ALT, 0x3920},
    {"Enter", HostKey::enter, PLAIN, 0x1C0D},
    {"Ctrl+Enter", HostKey::enter, CTRL, 0x1C0A},
    {"Alt+Enter", HostKey::enter, ALT, NOTHING},
    {"keypad Enter", HostKey::keypad_enter, PLAIN, 0x1C0D},
    {"Ctrl+keypad Enter", HostKey::keypad_enter, CTRL, 0x1C0A},
    {"a", HostKey::a, PLAIN, 0x1E61},
    {"Shift+a", HostKey::a, SHIFT, 0x1E41},
    {"Caps Lock a", HostKey::a, CAPS, 0x1E41},
    {"Caps Lock Shift+a", HostKey::a, SHIFT_CAPS, 0x1E61},
    {"Ctrl+a", HostKey::a, CTRL, 0x1E01},
    {"Ctrl+Shift+a", HostKey::a, CTRL_SHIFT, 0x1E01},
    {"Caps Lock Ctrl+a", HostKey::a, CTRL_CAPS, 0x1E01},
    {"Alt+a", HostKey::a, ALT, 0x1E00},
    {"Ctrl+Alt+a: Alt wins", HostKey::a, CTRL_ALT, 0x1E00},
    {"m", HostKey::m, PLAIN, 0x326D},
    {"z", HostKey::z, PLAIN, 0x2C7A},
    {"Shift+z", HostKey::z, SHIFT, 0x2C5A},
    {"Caps Lock z", HostKey::z, CAPS, 0x2C5A},
    {"Ctrl+z", HostKey::z, CTRL, 0x2C1A},
    {"Caps Lock leaves digits", HostKey::digit_1, CAPS, 0x0231},
    {"Shift+1", HostKey::digit_1, SHIFT, 0x0221},
    {"Ctrl+1 stores nothing", HostKey::digit_1, CTRL, NOTHING},
    {"Ctrl+2 is NUL", HostKey::digit_2, CTRL, 0x0300},
    {"Ctrl+6 is RS", HostKey::digit_6, CTRL, 0x071E},
    {"Alt+0", HostKey::digit_0, ALT, 0x8100},
    {"Caps Lock leaves [", HostKey::left_bracket, CAPS, 0x1A5B},
    {"Shift+[", HostKey::left_bracket, SHIFT, 0x1A7B},
    {"Ctrl+[ is ESC with scan 1Ah", HostKey::left_bracket, CTRL, 0x1A1B},
    {"Ctrl+]", HostKey::right_bracket, CTRL, 0x1B1D},
    {"Ctrl+-", HostKey::minus, CTRL, 0x0C1F},
    {"Ctrl+= stores nothing", HostKey::equals, CTRL, NOTHING},
    {"Shift+Tab", HostKey::tab, SHIFT, 0x0F00},
    {"Ctrl+Backspace", HostKey::backspace, CTRL, 0x0E7F},
    {"Shift+/", HostKey::slash, SHIFT, 0x353F},
    {"F1", HostKey::f1, PLAIN, 0x3B00},
    {"Shift+F1", HostKey::f1, SHIFT, 0x5400},
    {"Ctrl+F1", HostKey::f1, CTRL, 0x5E00},
    {"Alt+F1", HostKey::f1, ALT, 0x6800},
    {"F10", HostKey::f10, PLAIN, 0x4400},
    {"F11 is only for service 10h", HostKey::f11, PLAIN, NOTHING},
    {"F12 is only for service 10h", HostKey::f12, SHIFT, NOTHING},
    {"Up", HostKey::grey_up, PLAIN, 0x4800},
    {"Shift+Up", HostKey::grey_up, SHIFT, 0x4800},
    {"Num Lock leaves grey Up", HostKey::grey_up, NUM, 0x4800},
    {"Ctrl+Up is extended", HostKey::grey_up, CTRL, NOTHING},
    {"Alt+Up is extended", HostKey::grey_up, ALT, NOTHING},
    {"Down", HostKey::grey_down, PLAIN, 0x5000},
    {"Left", HostKey::grey_left, PLAIN, 0x4B00},
    {"Ctrl+Left", HostKey::grey_left, CTRL, 0x7300},
    {"Right", HostKey::grey_right, PLAIN, 0x4D00},
    {"Ctrl+Right", HostKey::grey_right, CTRL, 0x7400},
    {"Ctrl+PgUp is not extended", HostKey::grey_page_up, CTRL, 0x8400},
    {"Ctrl+Home", HostKey::grey_home, CTRL, 0x7700},
    {"Del", HostKey::grey_delete, PLAIN, 0x5300},
    {"keypad 8", HostKey::keypad_8, PLAIN, 0x4800},
    {"Num Lock keypad 8", HostKey::keypad_8, NUM, 0x4838},
    {"Shift+keypad 8", HostKey::keypad_8, SHIFT, 0x4838},
    {"Num Lock Shift+keypad 8", HostKey::keypad_8, SHIFT_NUM, 0x4800},
    {"Caps Lock leaves keypad 8", HostKey::keypad_8, CAPS, 0x4800},
    {"Ctrl+keypad 7", HostKey::keypad_7, CTRL, 0x7700},
    {"Ctrl+keypad 8 is extended", HostKey::keypad_8, CTRL, NOTHING},
    {"Num Lock Ctrl+keypad 4",
     HostKey::keypad_4,
     {.ctrl = true, .num_lock = true},
     0x7300},
    {"keypad 5 without Num Lock", HostKey::keypad_5, PLAIN, NOTHING},
    {"Num Lock keypad 5", HostKey::keypad_5, NUM, 0x4C35},
    {"keypad 0", HostKey::keypad_0, PLAIN, 0x5200},
    {"Num Lock keypad 0", HostKey::keypad_0, NUM, 0x5230},
    {"Num Lock keypad .", HostKey::keypad_period, NUM, 0x532E},
    {"Alt+keypad 3 enters a number", HostKey::keypad_3, ALT, NOTHING},
    {"keypad *", HostKey::keypad_multiply, PLAIN, 0x372A},
    {"keypad -", HostKey::keypad_minus, SHIFT, 0x4A2D},
    {"keypad +", HostKey::keypad_plus, PLAIN, 0x4E2B},
    {"keypad /", HostKey::keypad_divide, PLAIN, 0x352F},
    {"Ctrl+keypad / is extended", HostKey::keypad_divide, CTRL, NOTHING},
};

TEST(KeyMapping, GivesTheCodesOfAUsKeyboard) {
  for (const Case& c : CASES) {
    // The label goes into the message because all rows share this one line, which alone would not
    // tell which key failed.
    EXPECT_EQ(text(bios_code(c.key, c.modifiers)), text(c.code)) << c.what;
  }
}

TEST(KeyMapping, NeverGivesACodeTheCheckServiceWouldSkipOrDiscard) {
  // Zero is what the services skip; a scan byte above 84h is extended.
  const KeyModifiers all[] = {PLAIN, SHIFT, CTRL, ALT, CAPS, NUM, SHIFT_NUM};
  // The cast relies on the keys being numbered from 0 up to HOST_KEY_COUNT - 1 without gaps. A key
  // added within that range is covered here even before it has a row in the table.
  for (int index = 0; index < input::HOST_KEY_COUNT; ++index) {
    for (const KeyModifiers& modifiers : all) {
      const auto code = bios_code(static_cast<HostKey>(index), modifiers);
      // Storing nothing is a valid answer for any key, so only codes that are given have to meet
      // the limits.
      if (!code) continue;
      EXPECT_NE(*code, 0) << "key " << index;
      // The shift leaves the scan byte. The limit itself is allowed: Ctrl+PgUp gives 0x8400 in the
      // table above.
      EXPECT_LE(*code >> 8, 0x84) << "key " << index;
    }
  }
}

// The digit comes from the key's place, not its character: the 5 in the top row is no keypad
// digit, and neither is the keypad's period.
TEST(KeyMapping, KeypadDigitsAreKnownForAltEntry) {
  EXPECT_EQ(input::keypad_digit(HostKey::keypad_0), 0);
  EXPECT_EQ(input::keypad_digit(HostKey::keypad_9), 9);
  EXPECT_EQ(input::keypad_digit(HostKey::keypad_period), std::nullopt);
  EXPECT_EQ(input::keypad_digit(HostKey::digit_5), std::nullopt);
}

// Digits build up a decimal number, so leading zeros change nothing: 0, 0, 9, 7 is 97, or 0x0061.
// The scan byte of the result is zero, since no single key stands for the character.
TEST(AltNumericEntry, StoresTheNumberModulo256WhenAltIsReleased) {
  struct Entry {
    std::vector<int> digits;
    std::optional<std::uint16_t> code;
  } entries[] = {
      {{6, 5}, 0x0041},     // 65: 'A'
      {{2, 5, 5}, 0x00FF},  // 255
      {{3, 2, 1}, 0x0041},  // 321 mod 256 = 65
      {{0, 0, 9, 7}, 0x0061},
      {{2, 5, 6}, NOTHING},  // character 0: the services would skip it
      {{}, NOTHING},         // Alt alone
  };
  for (const Entry& entry : entries) {
    // A new entry for each row, so that digits from one row cannot run into the next.
    AltNumericEntry alt;
    for (int digit : entry.digits) alt.digit(digit);
    EXPECT_EQ(text(alt.alt_released()), text(entry.code));
    // The first release must clear the digits. If they stayed, a later press and release of Alt
    // alone would type the same character again.
    EXPECT_EQ(alt.alt_released(), NOTHING) << "a release starts afresh";
  }
}

}  // namespace
