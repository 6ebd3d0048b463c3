// The dump formats, byte for byte.
#include "tools/replay/dumps.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "pc/front_end.h"
#include "script_run.h"

namespace {

// Checks dump text made from hand-set pixels, from a machine just powered on, and from a script
// that only asks for the screen. A screen is 200 rows of 320 characters, each ended by a newline,
// so row y starts at y * 321; the offsets in these tests rest on that.
TEST(HeadlessDumps, ScreenTextIsOneHexDigitOrPlusPerPixel) {
  std::array<std::uint8_t, pc::FRAME_BUFFER_BYTES> pixels{};
  for (int x = 0; x < 256; ++x) pixels[x] = static_cast<std::uint8_t>(x);
  pixels[pc::FRAME_BUFFER_BYTES - 1] = 0x0A;  // bottom right corner

  const std::string text = replay::screen_text(pixels.data());
  ASSERT_EQ(text.size(), 200u * 321u);
  EXPECT_EQ(text.substr(0, 16), "0123456789abcdef");
  EXPECT_EQ(text.substr(16, 240), std::string(240, '+'));
  EXPECT_EQ(text.substr(256, 65), std::string(64, '0') + "\n");
  for (std::size_t y = 0; y < 200; ++y) EXPECT_EQ(text[y * 321 + 320], '\n');
  EXPECT_EQ(text.substr(text.size() - 2), "a\n");
}

TEST(HeadlessDumps, MachineLineBeforeAnyModeShowsDashes) {
  // The call takes no machine, so the state is shared by the process and must be reset before the
  // line is printed.
  pc::power_on();
  std::ostringstream out;
  replay::print_machine_line(out, "status");
  EXPECT_EQ(out.str(), "status video=-- cursor=-1 pointer=160,100 passes=0\n");
}

TEST(HeadlessDumps, ScreenDumpOfStartUpShowsTheFrame) {
  const headless_test::ScriptRun result = headless_test::run("screen\n");
  ASSERT_EQ(result.out.substr(0, 7), "screen\n");
  const std::string screen = headless_test::screen_dump(result.out, 0);
  ASSERT_FALSE(screen.empty());
  // Leaves out the newline, the 321st character.
  const auto row = [&](int y) { return screen.substr(y * 321, 320); };
  // The frame is the arena's border ring, columns 0..119 and rows 0..127.
  EXPECT_EQ(row(0), std::string(120, '8') + std::string(200, '0'));
  EXPECT_EQ(row(127), std::string(120, '8') + std::string(200, '0'));
  EXPECT_EQ(row(128), std::string(320, '0'));
  EXPECT_EQ(row(199), std::string(320, '0'));
  // Columns 1 to 118 are left unchecked in these rows, so this pins the border's sides and the
  // empty right part, not what lies inside the ring.
  for (int y = 1; y < 127; ++y) {
    EXPECT_EQ(row(y)[0], '8') << y;
    EXPECT_EQ(row(y)[119], '8') << y;
    EXPECT_EQ(row(y).substr(120), std::string(200, '0')) << y;
  }
}

}  // namespace
