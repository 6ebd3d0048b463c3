// The emulated VGA: the video BIOS's mode, the mode-13h frame buffer and the
// default 256-colour palette. Front ends read the picture from here.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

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

// The palette a mode-13h set loads; entries 248..255 are black.
const std::array<Rgb6, 256>& default_palette();

// An 8-bit component from a 6-bit one by bit replication: 0 -> 0, 63 -> 255.
constexpr std::uint8_t to_8_bit(std::uint8_t six_bit) {
  return static_cast<std::uint8_t>((six_bit << 2) | (six_bit >> 4));
}

// The video mode last set through INT 10h, or VIDEO_MODE_NONE.
int video_mode();

// The 64,000 bytes of the graphics screen, row after row, one palette index
// each. The mouse cursor is in here while it is shown, as on the real card.
const std::uint8_t* frame_buffer();

// The frame buffer as it would be without the mouse cursor: the pixels the
// driver saved beneath it put back. Writes FRAME_BUFFER_BYTES bytes.
void screen_without_cursor(std::uint8_t* out);

// Video memory and mode back to their power-on state.
void reset_video();

}  // namespace pc
