// The US keyboard's code tables, one row a key, as the BIOS's keyboard
// handler applies them.
#include "frontends/input/key_mapping.h"

#include <array>

namespace input {
namespace {

// Turns a key and its modifier state into a 16-bit code by looking up one row of a table indexed
// by the key's enum value. bios_code picks the row's column from the modifiers, and present turns
// the table's zero into an empty optional. Keypad digits typed with Alt take another path:
// keypad_digit recognises the key, and AltNumericEntry builds up the number from call to call. Its
// alt_released gives the result and clears the entry for the next one.
constexpr std::uint16_t NONE = 0;  // nothing that services 00h/01h deliver

// Says which lock light, if any, affects the choice between the plain and shift columns. The ctrl
// and alt columns are the same whatever the kind.
enum class Kind : std::uint8_t {
  plain,   // columns as they stand
  letter,  // Caps Lock swaps the plain and Shift columns
  keypad,  // Num Lock swaps them; Alt enters a number
};

// For keypad rows "plain" is the cursor code (Num Lock off) and "shift" the
// digit code.
struct Row {
  // Lookups go by position and do not read this; rows_in_key_order compares it with the row's
  // index.
  HostKey key;
  Kind kind;
  // The low byte is the character, or 0 where the key gives none. Row a holds 0x1E61 for 'a',
  // 0x1E41 for 'A', 0x1E01 for Ctrl+A and 0x1E00 for Alt+A.
  std::uint16_t plain, shift, ctrl, alt;
};

using enum HostKey;
using enum Kind;

// A row's position must equal its key's enum value, so a key added to HostKey needs its row at the
// same place here. One row too many does not compile.
constexpr std::array<Row, HOST_KEY_COUNT> ROWS = {{
    {a, letter, 0x1E61, 0x1E41, 0x1E01, 0x1E00},
    {b, letter, 0x3062, 0x3042, 0x3002, 0x3000},
    {c, letter, 0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {d, letter, 0x2064, 0x2044, 0x2004, 0x2000},
    {e, letter, 0x1265, 0x1245, 0x1205, 0x1200},
    {f, letter, 0x2166, 0x2146, 0x2106, 0x2100},
    {g, letter, 0x2267, 0x2247, 0x2207, 0x2200},
    {h, letter, 0x2368, 0x2348, 0x2308, 0x2300},
    {i, letter, 0x1769, 0x1749, 0x1709, 0x1700},
    {j, letter, 0x246A, 0x244A, 0x240A, 0x2400},
    {k, letter, 0x256B, 0x254B, 0x250B, 0x2500},
    {l, letter, 0x266C, 0x264C, 0x260C, 0x2600},
    {m, letter, 0x326D, 0x324D, 0x320D, 0x3200},
    {n, letter, 0x316E, 0x314E, 0x310E, 0x3100},
    {o, letter, 0x186F, 0x184F, 0x180F, 0x1800},
    {p, letter, 0x1970, 0x1950, 0x1910, 0x1900},
    {q, letter, 0x1071, 0x1051, 0x1011, 0x1000},
    {r, letter, 0x1372, 0x1352, 0x1312, 0x1300},
    {s, letter, 0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {t, letter, 0x1474, 0x1454, 0x1414, 0x1400},
    {u, letter, 0x1675, 0x1655, 0x1615, 0x1600},
    {v, letter, 0x2F76, 0x2F56, 0x2F16, 0x2F00},
    {w, letter, 0x1177, 0x1157, 0x1117, 0x1100},
    {x, letter, 0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {y, letter, 0x1579, 0x1559, 0x1519, 0x1500},
    {z, letter, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {digit_1, plain, 0x0231, 0x0221, NONE, 0x7800},
    {digit_2, plain, 0x0332, 0x0340, 0x0300, 0x7900},
    {digit_3, plain, 0x0433, 0x0423, NONE, 0x7A00},
    {digit_4, plain, 0x0534, 0x0524, NONE, 0x7B00},
    {digit_5, plain, 0x0635, 0x0625, NONE, 0x7C00},
    {digit_6, plain, 0x0736, 0x075E, 0x071E, 0x7D00},
    {digit_7, plain, 0x0837, 0x0826, NONE, 0x7E00},
    {digit_8, plain, 0x0938, 0x092A, NONE, 0x7F00},
    {digit_9, plain, 0x0A39, 0x0A28, NONE, 0x8000},
    {digit_0, plain, 0x0B30, 0x0B29, NONE, 0x8100},
    {f1, plain, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {f2, plain, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {f3, plain, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {f4, plain, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {f5, plain, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {f6, plain, 0x4000, 0x5900, 0x6300, 0x6D00},
    {f7, plain, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {f8, plain, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {f9, plain, 0x4300, 0x5C00, 0x6600, 0x7000},
    {f10, plain, 0x4400, 0x5D00, 0x6700, 0x7100},
    {f11, plain, NONE, NONE, NONE, NONE},  // only services 10h/11h see them
    {f12, plain, NONE, NONE, NONE, NONE},
    {escape, plain, 0x011B, 0x011B, 0x011B, NONE},
    {minus, plain, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {equals, plain, 0x0D3D, 0x0D2B, NONE, 0x8300},
    {backspace, plain, 0x0E08, 0x0E08, 0x0E7F, NONE},
    {tab, plain, 0x0F09, 0x0F00, NONE, NONE},
    {left_bracket, plain, 0x1A5B, 0x1A7B, 0x1A1B, NONE},
    {right_bracket, plain, 0x1B5D, 0x1B7D, 0x1B1D, NONE},
    {backslash, plain, 0x2B5C, 0x2B7C, 0x2B1C, NONE},
    {enter, plain, 0x1C0D, 0x1C0D, 0x1C0A, NONE},
    {space, plain, 0x3920, 0x3920, 0x3920, 0x3920},
    {semicolon, plain, 0x273B, 0x273A, NONE, NONE},
    {apostrophe, plain, 0x2827, 0x2822, NONE, NONE},
    {grave, plain, 0x2960, 0x297E, NONE, NONE},
    {comma, plain, 0x332C, 0x333C, NONE, NONE},
    {period, plain, 0x342E, 0x343E, NONE, NONE},
    {slash, plain, 0x352F, 0x353F, NONE, NONE},
    // The grey block ignores Shift and Num Lock; services 00h/01h show its
    // keys with the keypad's cursor codes.
    {grey_home, plain, 0x4700, 0x4700, 0x7700, NONE},
    {grey_up, plain, 0x4800, 0x4800, NONE, NONE},
    {grey_page_up, plain, 0x4900, 0x4900, 0x8400, NONE},
    {grey_left, plain, 0x4B00, 0x4B00, 0x7300, NONE},
    {grey_right, plain, 0x4D00, 0x4D00, 0x7400, NONE},
    {grey_end, plain, 0x4F00, 0x4F00, 0x7500, NONE},
    {grey_down, plain, 0x5000, 0x5000, NONE, NONE},
    {grey_page_down, plain, 0x5100, 0x5100, 0x7600, NONE},
    {grey_insert, plain, 0x5200, 0x5200, NONE, NONE},
    {grey_delete, plain, 0x5300, 0x5300, NONE, NONE},
    {keypad_0, keypad, 0x5200, 0x5230, NONE, NONE},
    {keypad_1, keypad, 0x4F00, 0x4F31, 0x7500, NONE},
    {keypad_2, keypad, 0x5000, 0x5032, NONE, NONE},
    {keypad_3, keypad, 0x5100, 0x5133, 0x7600, NONE},
    {keypad_4, keypad, 0x4B00, 0x4B34, 0x7300, NONE},
    {keypad_5, keypad, NONE, 0x4C35, NONE, NONE},
    {keypad_6, keypad, 0x4D00, 0x4D36, 0x7400, NONE},
    {keypad_7, keypad, 0x4700, 0x4737, 0x7700, NONE},
    {keypad_8, keypad, 0x4800, 0x4838, NONE, NONE},
    {keypad_9, keypad, 0x4900, 0x4939, 0x8400, NONE},
    {keypad_period, keypad, 0x5300, 0x532E, NONE, NONE},
    {keypad_multiply, plain, 0x372A, 0x372A, NONE, NONE},
    {keypad_minus, plain, 0x4A2D, 0x4A2D, NONE, NONE},
    {keypad_plus, plain, 0x4E2B, 0x4E2B, NONE, NONE},
    {keypad_divide, plain, 0x352F, 0x352F, NONE, NONE},
    {keypad_enter, plain, 0x1C0D, 0x1C0D, 0x1C0A, NONE},
}};

// Also catches a row missing at the end: the array fills the gap with zeros, so that row's key
// reads as a, which matches only index 0.
constexpr bool rows_in_key_order() {
  for (int index = 0; index < HOST_KEY_COUNT; ++index) {
    if (static_cast<int>(ROWS[index].key) != index) return false;
  }
  return true;
}
// Checked at compile time because bios_code indexes ROWS without comparing keys; a misplaced row
// would silently give another key's code.
static_assert(rows_in_key_order(), "ROWS must list every HostKey in order");

// Zero cannot come out of the table as a real code, so a caller that wants to store code 0 has to
// do so without bios_code.
std::optional<std::uint16_t> present(std::uint16_t code) {
  if (code == NONE) return std::nullopt;
  return code;
}

}  // namespace

std::optional<std::uint16_t> bios_code(HostKey key, KeyModifiers modifiers) {
  // The index is not range-checked, so key must be one of the named HostKey values.
  const Row& row = ROWS[static_cast<int>(key)];
  // A NONE in the chosen column ends the search; it does not fall back to another column. Alt+Esc
  // gives nothing, although plain Esc gives 0x011B.
  if (modifiers.alt) return present(row.alt);
  if (modifiers.ctrl) return present(row.ctrl);
  bool shifted = modifiers.shift;
  // Flipping, rather than setting, makes Shift and Caps Lock cancel out: with both, a gives 0x1E61
  // again. Caps Lock alone leaves digit_1 at 0x0231.
  if (row.kind == letter && modifiers.caps_lock) shifted = !shifted;
  // keypad_7 gives 0x4737 with Num Lock on and 0x4700 when Shift is held as well.
  if (row.kind == keypad && modifiers.num_lock) shifted = !shifted;
  return present(shifted ? row.shift : row.plain);
}

// Relies on keypad_0 to keypad_9 being consecutive and ascending in HostKey. keypad_period comes
// right after them, at first + 10, and gives none.
std::optional<int> keypad_digit(HostKey key) {
  const int index = static_cast<int>(key);
  const int first = static_cast<int>(keypad_0);
  if (index < first || index > first + 9) return std::nullopt;
  return index - first;
}

void AltNumericEntry::digit(int value) {
  typed_ = true;
  // Reducing at each step gives the same result as reducing once at the end, and keeps the int
  // from overflowing however many digits are typed. Typing 1, 3, 0, 0 goes 1, 13, 130, then 1300 %
  // 256 = 20.
  value_ = (value_ * 10 + value) % 256;
}

std::optional<std::uint16_t> AltNumericEntry::alt_released() {
  // The entry is copied out and cleared before any return, so an entry that gives no code still
  // leaves nothing behind for the next Alt.
  const bool typed = typed_;
  const int value = value_;
  typed_ = false;
  value_ = 0;
  // A number that wraps to zero counts as zero too: 256 gives none.
  if (!typed || value == 0) return std::nullopt;
  // The value is below 256, so the high byte, the scan code, is 0: 65 becomes 0x0041.
  return static_cast<std::uint16_t>(value);
}

}  // namespace input
