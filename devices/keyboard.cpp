// Keyboard access through INT 16h.
#include "devices/keyboard.h"

#include "pc/interrupts.h"

namespace handrail {
namespace {

// Reads keys by putting a service number in a register image, raising INT 16h and taking the key
// code from AX.
constexpr std::uint8_t READ_KEY = 0x00;
constexpr std::uint8_t CHECK_FOR_KEY = 0x01;

pc::Registers call_bios(std::uint8_t service) {
  pc::Registers regs;
  regs.ax = pc::make_ax(service, 0);
  pc::int16(regs);
  return regs;
}

}  // namespace

std::int32_t key_ready() {
  const pc::Registers regs = call_bios(CHECK_FOR_KEY);
  // The BIOS sets the zero flag when the buffer is empty, so AX counts only when it is clear.
  return regs.zero_flag ? 0 : regs.ax;
}

std::int32_t key_read() { return call_bios(READ_KEY).ax; }

}  // namespace handrail
