// The default 256-colour palette, built from its structure: the 16 colours of
// the colour adapters, a 16-step grey ramp, then nine 24-step colour wheels
// (three intensities, three saturations each), and black for 248..255.
#include <array>

#include "pc/front_end.h"

namespace pc {
namespace {

// The 16 adapter colours: bit 0 blue, bit 1 green, bit 2 red at 42, bit 3
// adds 21 to all three; colour 6 is brown rather than dark yellow.
Rgb6 adapter_colour(int index) {
  const int base = (index & 8) ? 21 : 0;
  const auto component = [&](int bit) {
    return static_cast<std::uint8_t>(base + ((index & bit) ? 42 : 0));
  };
  Rgb6 colour{component(4), component(2), component(1)};
  if (index == 6) colour.g = 21;
  return colour;
}

constexpr std::array<std::uint8_t, 16> GREY_RAMP = {
    0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Component levels of each wheel, from the lowest to the highest.
using Levels = std::array<std::uint8_t, 5>;
constexpr std::array<Levels, 9> WHEEL_LEVELS = {{
    {0, 16, 31, 47, 63},   // bright, full saturation
    {31, 39, 47, 55, 63},  // bright, medium saturation
    {45, 49, 54, 58, 63},  // bright, pale
    {0, 7, 14, 21, 28},    // medium intensity
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},  // low intensity
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

// Step 0..23 of a wheel from blue through magenta, red, yellow, green and
// cyan back towards blue: in each sixth one component rises or falls.
Rgb6 wheel_colour(const Levels& level, int step) {
  const int sixth = step / 4;
  const int within = step % 4;
  const std::uint8_t low = level[0];
  const std::uint8_t high = level[4];
  const std::uint8_t rising = level[within];
  const std::uint8_t falling = level[4 - within];
  switch (sixth) {
    case 0: return {rising, low, high};    // blue -> magenta
    case 1: return {high, low, falling};   // magenta -> red
    case 2: return {high, rising, low};    // red -> yellow
    case 3: return {falling, high, low};   // yellow -> green
    case 4: return {low, high, rising};    // green -> cyan
    default: return {low, falling, high};  // cyan -> blue
  }
}

std::array<Rgb6, 256> build_palette() {
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 16; ++i) palette[i] = adapter_colour(i);
  for (int i = 0; i < 16; ++i) {
    palette[16 + i] = {GREY_RAMP[i], GREY_RAMP[i], GREY_RAMP[i]};
  }
  for (int wheel = 0; wheel < 9; ++wheel) {
    for (int step = 0; step < 24; ++step) {
      palette[32 + wheel * 24 + step] = wheel_colour(WHEEL_LEVELS[wheel], step);
    }
  }
  return palette;  // 248..255 stay black
}

}  // namespace

const std::array<Rgb6, 256>& default_palette() {
  static const std::array<Rgb6, 256> palette = build_palette();
  return palette;
}

}  // namespace pc
