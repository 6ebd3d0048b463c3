// The register block that a software interrupt takes and gives back.
#pragma once

#include <cstdint>

namespace pc {

struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  bool zero_flag = false;

  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
};

// Builds AX from its two halves.
constexpr std::uint16_t make_ax(std::uint8_t ah, std::uint8_t al) {
  return static_cast<std::uint16_t>((ah << 8) | al);
}

}  // namespace pc
