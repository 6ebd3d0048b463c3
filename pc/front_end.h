// The emulated PC as a front end sees it: everything a window, a page, a
// script runner or a test needs to bring the machine to a person, in one
// place. Each entry says who calls it and when.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

// ---- The screen ----------------------------------------------------------

constexpr int SCREEN_WIDTH_PIXELS = 320;
constexpr int SCREEN_HEIGHT_PIXELS = 200;
constexpr int FRAME_BUFFER_BYTES = SCREEN_WIDTH_PIXELS * SCREEN_HEIGHT_PIXELS;
constexpr int VIDEO_MODE_NONE = -1;  // before the program first sets a mode
constexpr int VIDEO_MODE_TEXT = 0x03;
constexpr int VIDEO_MODE_GRAPHICS = 0x13;

// One palette entry in the DAC's 6-bit components (0..63).
struct Rgb6 {
  std::uint8_t r;
  std::uint8_t g;
  std::uint8_t b;
};

// An 8-bit component from a 6-bit one by bit replication: 0 -> 0, 63 -> 255.
constexpr std::uint8_t to_8_bit(std::uint8_t six_bit) {
  return static_cast<std::uint8_t>((six_bit << 2) | (six_bit >> 4));
}

// The palette a mode-13h set loads; entries 248..255 are black. Read by
// whatever turns palette indices into colours: pictures, PNGs, the page.
const std::array<Rgb6, 256>& default_palette();

// The video mode last set through INT 10h, or VIDEO_MODE_NONE. Front ends
// read it when they present, to show text mode as such.
int video_mode();

// The 64,000 bytes of the graphics screen, row after row, one palette index
// each. The mouse cursor is in here while it is shown, as on the real card.
// Read when presenting a frame.
const std::uint8_t* frame_buffer();

// The frame buffer as it would be without the mouse cursor: the pixels the
// driver saved beneath it put back. Writes FRAME_BUFFER_BYTES bytes. Read for
// screenshots, dumps and anything drawn over the arena by the host.
void screen_without_cursor(std::uint8_t* out);

// ---- The keyboard --------------------------------------------------------

constexpr int KEY_BUFFER_SLOTS = 16;  // one slot stays free: 15 keys wait
constexpr int KEY_BUFFER_CAPACITY = KEY_BUFFER_SLOTS - 1;

// Stores a keystroke (scan code high, character low) as the keyboard
// handler would. Called by a front end at its turn, for each key a person
// or a script typed. Returns false when the buffer is full and the key is
// dropped. A code of 0 takes a place too.
bool type_key(std::uint16_t code);

// Entries in the buffer, zero-code entries included: for a front end that
// must not type behind keys still waiting.
int keys_waiting();

// What Esc types (scan code 01h, character 1Bh): front ends type it to end
// the program when the script, the page or the person is done.
constexpr std::uint16_t KEY_ESCAPE = 0x011B;

// ---- The mouse -----------------------------------------------------------

// Driver units in the 320 x 200 mode: two per pixel across, one per row.
constexpr int MOUSE_UNITS_PER_PIXEL_X = 2;
constexpr int MOUSE_FULL_MAX_X = 639;
constexpr int MOUSE_FULL_MAX_Y = 199;
constexpr int MOUSE_BUTTON_LEFT = 1;
constexpr int MOUSE_BUTTON_RIGHT = 2;
constexpr int MOUSE_BUTTON_MIDDLE = 4;

// The physical mouse is now at (x_units, y_units) in driver units; the
// driver keeps the pointer inside its limits and moves a shown cursor at
// once. Called by a front end at its turn, when the host pointer moved.
void move_mouse(int x_units, int y_units);

// The buttons now held: MOUSE_BUTTON_* bits, in any sum. Called at the
// front end's turn, with the move that goes with it.
void set_mouse_buttons(int buttons);

// ---- The front end's turn ------------------------------------------------

// A front end: whatever brings the machine to a person or a script.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Called at the start of every check for a key, before it is answered:
  // the moment the program hands the machine over. Read input, pace and
  // present here.
  virtual void at_key_check() = 0;
  // Called while a read (AH = 00h) finds the buffer empty. Return false
  // when no key can come; the read then returns AX = 0.
  virtual bool wait_for_key() { return false; }
  // Called once the machine is powered on, before the program starts: for
  // a front end that sets the machine up as another PC would be (without a
  // mouse driver, say).
  virtual void at_power_on() {}
};

// The front end that gets the turns; nullptr detaches it. Called around a
// run of the program (the harness's run does both).
void attach_front_end(FrontEnd* front_end);

// Checks for a key (INT 16h, AH = 01h) answered since power-on: the pass
// count, which recordings, titles and tests go by.
std::int64_t key_checks_answered();

// ---- The machine ---------------------------------------------------------

// Every device back to its power-on state: no video mode set, video memory
// clear, the mouse driver installed with its defaults, an empty key buffer,
// no checks answered and no front end attached. Called before each run of
// the program (the harness's run does it).
void power_on();

}  // namespace pc
