// The host pointer's reports, one a take and none skipped: a stroke's every
// turn reaches the stroke walk, and no click is lost between two checks.
#include "frontends/input/host_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/front_end.h"

namespace {

using input::HostPointer;
// Buttons are bits: both held together read as the two joined with |.
constexpr int BUTTON_LEFT = pc::MOUSE_BUTTON_LEFT;
constexpr int BUTTON_RIGHT = pc::MOUSE_BUTTON_RIGHT;
using Reading = HostPointer::Reading;

TEST(HostPointer, IsUnknownUntilAReportSaysWhereItIs) {
  HostPointer pointer;
  EXPECT_FALSE(pointer.known());
  pointer.moved(10, 20);
  EXPECT_TRUE(pointer.known());
  EXPECT_EQ(pointer.take(), (Reading{10, 20, 0}));
}

// Being known cannot be worked out from a change of place, since a first report at 0, 0 may change
// nothing.
TEST(HostPointer, AReportAtTheStartingPlaceStillMakesItKnown) {
  HostPointer pointer;
  pointer.moved(0, 0);
  EXPECT_TRUE(pointer.known());
  EXPECT_EQ(pointer.take(), (Reading{0, 0, 0}));
}

// Takes come first in, first out: 100 reports and 102 takes give 0 to 99, then 99 twice more,
// because a take with nothing waiting repeats the last reading.
TEST(HostPointer, HandsOutEveryReportInOrderThenHoldsTheLast) {
  HostPointer pointer;
  for (int x = 0; x < 100; ++x) pointer.moved(x, 0);
  std::vector<int> seen;
  for (int take = 0; take < 102; ++take) seen.push_back(pointer.take().x);
  std::vector<int> expected;
  for (int x = 0; x < 100; ++x) expected.push_back(x);
  expected.push_back(99);
  expected.push_back(99);
  EXPECT_EQ(seen, expected);
  pointer.moved(7, 0);  // a report after the others ran out
  EXPECT_EQ(pointer.take().x, 7);
}

// A report equal to the one before it is not queued, so 1, 1, 2, 2 leaves two waiting.
TEST(HostPointer, RepeatedReportsOfOnePlaceTakeNoPass) {
  HostPointer pointer;
  pointer.moved(1, 0);
  pointer.moved(1, 0);
  pointer.moved(2, 0);
  pointer.moved(2, 0);
  EXPECT_EQ(pointer.waiting(), 2u);
}

// A move carries the buttons already held, though its call names none; only the release clears the
// bit.
TEST(HostPointer, KeepsButtonsHeldAcrossChecks) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 1, 2);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  pointer.moved(5, 5);
  EXPECT_EQ(pointer.take(), (Reading{5, 5, BUTTON_LEFT}));
  pointer.released(BUTTON_LEFT, 6, 6);
  EXPECT_EQ(pointer.take(), (Reading{6, 6, 0}));
}

// All three reports share one place and differ only in buttons, so dropping repeats by place alone
// would lose the click. The fourth take repeats the held right button.
TEST(HostPointer, AClickBetweenTwoChecksIsSeenDownAndThenUp) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 3, 4);
  pointer.released(BUTTON_LEFT, 3, 4);
  pointer.pressed(BUTTON_RIGHT, 3, 4);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  EXPECT_EQ(pointer.take().buttons, 0);
  EXPECT_EQ(pointer.take().buttons, BUTTON_RIGHT);
  EXPECT_EQ(pointer.take().buttons, BUTTON_RIGHT);
}

// The first and third reports are identical; the release between them must survive, or two clicks
// would look like one long press.
TEST(HostPointer, APressAfterAReleaseWithinAFrameShowsTheGap) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 0, 0);
  pointer.released(BUTTON_LEFT, 0, 0);
  pointer.pressed(BUTTON_LEFT, 0, 0);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  EXPECT_EQ(pointer.take().buttons, 0);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
}

// The release queues behind what is waiting rather than wiping it: the right button, pressed but
// not yet taken, still shows once with the left before both go up.
TEST(HostPointer, LosingFocusReleasesButtonsAfterTheyWereSeen) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 0, 0);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  pointer.pressed(BUTTON_RIGHT, 0, 0);
  pointer.release_all();
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT | BUTTON_RIGHT);
  EXPECT_EQ(pointer.take().buttons, 0);
}

TEST(HostPointer, AFloodOfMotionIsBoundedAndKeepsItsLatestPlace) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 0, 0);
  // Moves start at 1, away from the press at 0, so no report is a repeat and the queue really is
  // pushed 500 past its limit.
  const int flood = static_cast<int>(input::MAX_WAITING_REPORTS) + 500;
  for (int x = 1; x <= flood; ++x) pointer.moved(x, 0);
  pointer.released(BUTTON_LEFT, flood, 0);
  // One report above the limit is allowed for. What gives way must be motion in the middle, since
  // the press is checked next and the release at the end.
  EXPECT_LE(pointer.waiting(), input::MAX_WAITING_REPORTS + 1);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);  // the press, not skipped
  Reading last;
  while (pointer.waiting() > 0) last = pointer.take();
  EXPECT_EQ(last, (Reading{flood, 0, 0}));
}

}  // namespace
