// The video BIOS, its memory and the default palette.
#include <gtest/gtest.h>

#include "pc/front_end.h"
#include "pc/interrupts.h"

namespace {

// The mode goes in the low byte of ax; the zero in the high byte selects the mode-set service.
void set_mode(std::uint8_t mode) {
  pc::Registers regs;
  regs.ax = pc::make_ax(0x00, mode);
  pc::int10(regs);
}

// Components are 6-bit, 0 to 63. The samples touch the 16 base colours, the grey ramp from 16 to
// 31, the colour ranges after it and the black entries at the end. Entry 6 breaks the pattern of
// its neighbours: its green is 21, not 42, which makes it brown.
TEST(DefaultPalette, MatchesKnownEntries) {
  struct Case {
    int index;
    pc::Rgb6 colour;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},    {3, {0, 42, 42}},    {4, {42, 0, 0}},
      {6, {42, 21, 0}},  {7, {42, 42, 42}},   {8, {21, 21, 21}},
      {9, {21, 21, 63}}, {14, {63, 63, 21}},  {15, {63, 63, 63}},
      {16, {0, 0, 0}},   {23, {24, 24, 24}},  {31, {63, 63, 63}},
      {32, {0, 0, 63}},  {37, {63, 0, 47}},   {44, {63, 63, 0}},
      {55, {0, 16, 63}}, {57, {39, 31, 63}},  {81, {49, 45, 63}},
      {104, {0, 0, 28}}, {130, {21, 14, 28}}, {159, {28, 20, 22}},
      {177, {4, 0, 16}}, {227, {15, 11, 16}}, {247, {11, 12, 16}},
      {248, {0, 0, 0}},  {255, {0, 0, 0}},
  };
  const auto& palette = pc::default_palette();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(palette[c.index].r, c.colour.r);
    EXPECT_EQ(palette[c.index].g, c.colour.g);
    EXPECT_EQ(palette[c.index].b, c.colour.b);
  }
  EXPECT_EQ(pc::to_8_bit(0), 0);
  // 42 * 255 / 63 = 170. Full brightness must reach 255, where multiplying by four would stop at
  // 252.
  EXPECT_EQ(pc::to_8_bit(42), 170);
  EXPECT_EQ(pc::to_8_bit(63), 255);
}

TEST(VideoBios, ModeSetsClearTheirScreenAndAreRemembered) {
  pc::power_on();
  EXPECT_EQ(pc::video_mode(), pc::VIDEO_MODE_NONE);
  *pc::linear_address(0xA0000 + 1234) = 9;
  // The 9 written just before must be gone afterwards, so the mode set itself has to clear the
  // frame buffer.
  set_mode(0x13);
  EXPECT_EQ(pc::video_mode(), 0x13);
  EXPECT_EQ(pc::frame_buffer()[1234], 0);
  EXPECT_EQ(pc::linear_address(0xA0000), pc::frame_buffer());

  set_mode(0x03);
  EXPECT_EQ(pc::video_mode(), 0x03);
  // Text memory holds two bytes a cell, character then attribute. 80 * 25 cells take 4000 bytes,
  // so offset 3998 is the last character.
  EXPECT_EQ(*pc::linear_address(0xB8000), ' ');
  EXPECT_EQ(*pc::linear_address(0xB8001), 0x07);
  EXPECT_EQ(*pc::linear_address(0xB8000 + 3998), ' ');

  set_mode(0x12);  // a mode this machine does not have changes nothing
  EXPECT_EQ(pc::video_mode(), 0x03);
}

}  // namespace
