// The host pointer between checks: no click is lost between two checks.
#include "frontends/input/host_pointer.h"

#include <gtest/gtest.h>

namespace {

using window::BUTTON_LEFT;
using window::BUTTON_RIGHT;
using window::HostPointer;

// A move alone makes the position known, with no button held.
TEST(HostPointer, IsUnknownUntilAnEventSaysWhereItIs) {
  HostPointer pointer;
  EXPECT_FALSE(pointer.known());
  pointer.moved(10, 20);
  EXPECT_TRUE(pointer.known());
  const HostPointer::Reading reading = pointer.take();
  EXPECT_EQ(reading.x, 10);
  EXPECT_EQ(reading.y, 20);
  EXPECT_EQ(reading.buttons, 0);
}

// Taking a reading does not clear a held button; only the release does. The release also carries a
// position, hence x is 6 afterwards.
TEST(HostPointer, KeepsButtonsHeldAcrossChecks) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 1, 2);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  pointer.moved(5, 5);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  pointer.released(BUTTON_LEFT, 6, 6);
  const HostPointer::Reading reading = pointer.take();
  EXPECT_EQ(reading.buttons, 0);
  EXPECT_EQ(reading.x, 6);
}

// The left release must wait until a reading has shown the press. The first take gives both
// buttons and then drops left, so the second gives right alone.
TEST(HostPointer, AClickBetweenTwoChecksIsSeenAtOneAndReleasedAtTheNext) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 3, 4);
  pointer.released(BUTTON_LEFT, 3, 4);
  pointer.pressed(BUTTON_RIGHT, 3, 4);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT | BUTTON_RIGHT);
  EXPECT_EQ(pointer.take().buttons, BUTTON_RIGHT);
}

// The second press must cancel the waiting release, or the second take would read 0 with the
// button still down.
TEST(HostPointer, APressAfterALateReleaseStaysHeld) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 0, 0);
  pointer.released(BUTTON_LEFT, 0, 0);
  pointer.pressed(BUTTON_LEFT, 0, 0);  // pressed again before the check
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
}

// Left was already read, so release_all drops it at once and the next take lacks it. Right was
// not, so it shows in one reading before it goes.
TEST(HostPointer, LosingFocusReleasesButtonsAfterTheyWereSeen) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 0, 0);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  pointer.pressed(BUTTON_RIGHT, 0, 0);
  pointer.release_all();
  EXPECT_EQ(pointer.take().buttons, BUTTON_RIGHT);  // not yet seen: once
  EXPECT_EQ(pointer.take().buttons, 0);
}

}  // namespace
