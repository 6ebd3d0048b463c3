// A small bitmap font for the inspector's panel: 5 x 7 glyphs of the upper
// case letters, the digits and some punctuation. Lower case is drawn in
// upper case; characters without a glyph are drawn as '?'.
#pragma once

#include <array>
#include <cstdint>

namespace inspector {

constexpr int GLYPH_WIDTH = 5;
constexpr int GLYPH_HEIGHT = 7;

// Seven rows, the leftmost pixel in bit 4 of each.
using Glyph = std::array<std::uint8_t, GLYPH_HEIGHT>;

const Glyph& glyph(char c);

}  // namespace inspector
