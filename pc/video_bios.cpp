// The video BIOS (INT 10h) and the video memory it manages.
#include <cstdlib>
#include <cstring>

#include "pc/front_end.h"
#include "pc/interrupts.h"
#include "pc/machine_internal.h"

namespace pc {
namespace {

constexpr std::uint32_t GRAPHICS_WINDOW = 0xA0000;
constexpr std::uint32_t GRAPHICS_WINDOW_BYTES = 0x10000;
constexpr std::uint32_t TEXT_WINDOW = 0xB8000;
constexpr std::uint32_t TEXT_WINDOW_BYTES = 0x8000;
constexpr int TEXT_CELLS = 80 * 25;

// The whole 64 KiB window is backed, so that stray writes just past the
// 64,000 visible bytes land in memory as they would on the card.
std::uint8_t graphics_memory[GRAPHICS_WINDOW_BYTES];
std::uint8_t text_memory[TEXT_WINDOW_BYTES];
int current_mode = VIDEO_MODE_NONE;

void set_mode(std::uint8_t mode) {
  mouse_driver_before_mode_set();
  current_mode = mode;
  if (mode == VIDEO_MODE_GRAPHICS) {
    std::memset(graphics_memory, 0, sizeof graphics_memory);
  } else if (mode == VIDEO_MODE_TEXT) {
    // A clearing mode set fills the text screen with light-grey spaces.
    for (int cell = 0; cell < TEXT_CELLS; ++cell) {
      text_memory[cell * 2] = ' ';
      text_memory[cell * 2 + 1] = 0x07;
    }
  }
  mouse_driver_after_mode_set();
}

}  // namespace

void int10(Registers& regs) {
  switch (regs.ah()) {
    case 0x00:  // set video mode; only the two modes the program uses exist
      if (regs.al() == VIDEO_MODE_GRAPHICS || regs.al() == VIDEO_MODE_TEXT) {
        set_mode(regs.al());
      }
      break;
    default:  // other functions are not part of this machine
      break;
  }
}

std::uint8_t* linear_address(std::uint32_t address) {
  if (address >= GRAPHICS_WINDOW &&
      address < GRAPHICS_WINDOW + GRAPHICS_WINDOW_BYTES) {
    return graphics_memory + (address - GRAPHICS_WINDOW);
  }
  if (address >= TEXT_WINDOW && address < TEXT_WINDOW + TEXT_WINDOW_BYTES) {
    return text_memory + (address - TEXT_WINDOW);
  }
  std::abort();  // no other memory exists on this machine
}

int video_mode() { return current_mode; }

const std::uint8_t* frame_buffer() { return graphics_memory; }

std::uint8_t* writable_frame_buffer() { return graphics_memory; }

void reset_video() {
  std::memset(graphics_memory, 0, sizeof graphics_memory);
  std::memset(text_memory, 0, sizeof text_memory);
  current_mode = VIDEO_MODE_NONE;
}

}  // namespace pc
