// Screen access through the video BIOS and the frame buffer.
#include "devices/screen.h"

#include <cstring>

#include "pc/interrupts.h"

namespace handrail {
namespace {

// Sets the video mode through BIOS interrupt 10h and draws by storing bytes straight into the
// frame buffer, one per pixel. Drawing relies on set_graphics_mode having run first; the current
// mode is not checked here.
constexpr std::uint32_t GRAPHICS_FRAME_BUFFER = 0xA0000;
constexpr std::uint8_t MODE_GRAPHICS_320X200 = 0x13;
constexpr std::uint8_t MODE_TEXT_80X25 = 0x03;

void set_video_mode(std::uint8_t mode) {
  pc::Registers regs;
  regs.ax = pc::make_ax(0x00, mode);  // function 00h: set video mode
  pc::int10(regs);
}

std::uint8_t* pixel_address(std::int32_t x, std::int32_t y) {
  return VIDEO_BASE + y * SCREEN_WIDTH + x;
}

}  // namespace

std::uint8_t* const VIDEO_BASE = pc::linear_address(GRAPHICS_FRAME_BUFFER);

void set_graphics_mode() { set_video_mode(MODE_GRAPHICS_320X200); }

void set_text_mode() { set_video_mode(MODE_TEXT_80X25); }

void draw_frame(std::int32_t x, std::int32_t y, std::int32_t width,
                std::int32_t height, std::int32_t colour) {
  const auto byte = static_cast<std::uint8_t>(colour & 0xFF);
  std::memset(pixel_address(x, y), byte, static_cast<std::size_t>(width));
  std::memset(pixel_address(x, y + height - 1), byte,
              static_cast<std::size_t>(width));
  // The sides stop one row short because the second memset already filled the last: with height
  // 200, i runs from 0 to 198. With height 1 the loop does nothing.
  for (std::int32_t i = 0; i < height - 1; ++i) {
    put_pixel(x, y + i, colour);
    put_pixel(x + width - 1, y + i, colour);
  }
}

}  // namespace handrail
