// The keyboard BIOS: the 15-key buffer and its two services.
#include <gtest/gtest.h>

#include "pc/front_end.h"
#include "pc/interrupts.h"

namespace {

// Runs one service, its number in the high byte of ax, and hands back the registers as the service
// left them: the key in ax, the empty state in the zero flag.
pc::Registers call(std::uint8_t service) {
  pc::Registers regs;
  regs.ax = pc::make_ax(service, 0);
  pc::int16(regs);
  return regs;
}

TEST(KeyboardBios, CheckLeavesTheKeyAndReadTakesIt) {
  pc::power_on();
  EXPECT_TRUE(call(0x01).zero_flag);
  ASSERT_TRUE(pc::type_key(0x011B));
  ASSERT_TRUE(pc::type_key(0x3920));
  // Checking twice shows that a check does not use up the key; the reads below then take both keys
  // in the order typed.
  for (int i = 0; i < 2; ++i) {
    const pc::Registers check = call(0x01);
    EXPECT_FALSE(check.zero_flag);
    EXPECT_EQ(check.ax, 0x011B);
  }
  EXPECT_EQ(call(0x00).ax, 0x011B);
  EXPECT_EQ(call(0x00).ax, 0x3920);
  EXPECT_TRUE(call(0x01).zero_flag);
  // One check on the empty buffer, two in the loop and one at the end make four. The two reads are
  // not counted.
  EXPECT_EQ(pc::key_checks_answered(), 4);
}

TEST(KeyboardBios, HoldsFifteenKeysAndDropsTheRest) {
  pc::power_on();
  // Each key has its own code, 0x1E01 to 0x1E0F, so a lost or reordered key shows when they are
  // read back.
  for (int i = 1; i <= 15; ++i) {
    EXPECT_TRUE(pc::type_key(static_cast<std::uint16_t>(0x1E00 + i)));
  }
  EXPECT_FALSE(pc::type_key(0x011B));
  EXPECT_EQ(pc::keys_waiting(), 15);
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(call(0x00).ax, 0x1E00 + i);
  // The ring wraps: space is free again.
  EXPECT_TRUE(pc::type_key(0x011B));
  EXPECT_EQ(call(0x00).ax, 0x011B);
}

// A zero entry counts as waiting until a check passes over it. The check with three entries
// reports 0x1A1B, the third.
TEST(KeyboardBios, ZeroCodeEntriesTakeAPlaceButNeverBlockTheKeysBehind) {
  pc::power_on();
  ASSERT_TRUE(pc::type_key(0x0000));
  ASSERT_TRUE(pc::type_key(0x0000));
  ASSERT_TRUE(pc::type_key(0x1A1B));
  EXPECT_EQ(pc::keys_waiting(), 3);
  const pc::Registers check = call(0x01);
  EXPECT_FALSE(check.zero_flag);
  EXPECT_EQ(check.ax, 0x1A1B);
  EXPECT_EQ(call(0x00).ax, 0x1A1B);

  ASSERT_TRUE(pc::type_key(0x0000));
  EXPECT_TRUE(call(0x01).zero_flag);
  // The check that reported no key has also removed the lone zero entry.
  EXPECT_EQ(pc::keys_waiting(), 0);
}

TEST(KeyboardBios, FrontEndActsBeforeEveryCheckIsAnswered) {
  struct Typist : pc::FrontEnd {
    int turns = 0;
    void at_key_check() override {
      ++turns;
      // The key typed during the second turn is seen by that same check, which proves the front
      // end runs before the buffer is looked at.
      if (turns == 2) pc::type_key(0x1C0D);
    }
  } typist;
  pc::power_on();
  pc::attach_front_end(&typist);
  EXPECT_TRUE(call(0x01).zero_flag);
  const pc::Registers second = call(0x01);
  EXPECT_FALSE(second.zero_flag);
  EXPECT_EQ(second.ax, 0x1C0D);
  EXPECT_EQ(typist.turns, 2);
  // The front end is a local object, so it must be detached before it goes out of scope.
  pc::attach_front_end(nullptr);
}

TEST(KeyboardBios, ReadOnAnEmptyBufferWaitsThroughTheFrontEnd) {
  struct Waiter : pc::FrontEnd {
    int waits = 0;
    void at_key_check() override {}
    bool wait_for_key() override {
      // The first two waits bring no key, so the read has to keep asking until the third one does.
      if (++waits == 3) pc::type_key(0x3920);
      return true;
    }
  } waiter;
  pc::power_on();
  pc::attach_front_end(&waiter);
  EXPECT_EQ(call(0x00).ax, 0x3920);
  EXPECT_EQ(waiter.waits, 3);
  pc::attach_front_end(nullptr);
  EXPECT_EQ(call(0x00).ax, 0);  // nobody can type: the read gives up
}

}  // namespace
