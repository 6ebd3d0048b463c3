// Keyboard access: key_ready peeks, key_read takes.
#include "devices/keyboard.h"

#include <gtest/gtest.h>

#include "pc/front_end.h"

namespace {

using namespace handrail;

// Types keys into the emulated machine and checks that key_ready reports the waiting code without
// removing it, while key_read takes it.
TEST(Keyboard, ReadyPeeksAndReadTakes) {
  pc::power_on();
  EXPECT_EQ(key_ready(), 0);
  EXPECT_EQ(pc::keys_waiting(), 0);

  pc::type_key(0x011B);
  EXPECT_EQ(key_ready(), 0x011B);
  EXPECT_EQ(key_ready(), 0x011B);
  EXPECT_EQ(pc::keys_waiting(), 1);
  EXPECT_EQ(key_read(), 0x011B);
  EXPECT_EQ(pc::keys_waiting(), 0);
  EXPECT_EQ(key_ready(), 0);
}

TEST(Keyboard, CodesComeBackWholeAndUnsigned) {
  pc::power_on();
  // 0xFFFF and 0x8500 have bit 15 set, so widening through a signed 16-bit value would turn them
  // negative.
  for (std::uint16_t code : {0x1A1B, 0xFFFF, 0x8500, 0x0001}) {
    pc::type_key(code);
    EXPECT_EQ(key_ready(), code);
    EXPECT_EQ(key_read(), code);
  }
}

}  // namespace
