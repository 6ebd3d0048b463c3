// Screen access: the video mode and direct writes into the frame buffer.
#pragma once

#include <cstdint>

namespace handrail {

constexpr std::int32_t SCREEN_WIDTH = 320;  // bytes per row of the screen

// First byte of the graphics frame buffer, linear address 0xA0000.
extern std::uint8_t* const VIDEO_BASE;

// The 320 x 200, 256-colour mode, screen cleared, default palette.
// Called once by main at start-up, before any drawing.
void set_graphics_mode();
// The 80 x 25 colour text mode. Called once by main at shut-down.
void set_text_mode();

// Stores the low byte of colour at pixel (x, y). No bound check and no
// cursor handling: callers hide the cursor and stay on the screen. Defined
// here, as every agent's move draws two pixels.
inline void put_pixel(std::int32_t x, std::int32_t y, std::int32_t colour) {
  VIDEO_BASE[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>(colour & 0xFF);
}

// The outline of the rectangle with top-left (x, y); width and height at
// least 1, the whole rectangle on the screen. Called by main for the frame.
void draw_frame(std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, std::int32_t colour);

}  // namespace handrail
