// The host pointer's reports over the passes of a frame: a stroke reaches
// the program cell by cell, and no click is lost between two checks.
#include "frontends/input/host_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/front_end.h"

namespace {

using input::HostPointer;
constexpr int BUTTON_LEFT = pc::MOUSE_BUTTON_LEFT;
constexpr int BUTTON_RIGHT = pc::MOUSE_BUTTON_RIGHT;
using Reading = HostPointer::Reading;

// The x of what each of `passes` checks sees after a frame of reports
// moved(0, 0), moved(1, 0), ... moved(reports - 1, 0).
std::vector<int> xs_seen(int reports, int announced, int passes) {
  HostPointer pointer;
  for (int x = 0; x < reports; ++x) pointer.moved(x, 0);
  pointer.begin_frame(announced);
  std::vector<int> seen;
  for (int pass = 0; pass < passes; ++pass) seen.push_back(pointer.take().x);
  return seen;
}

TEST(HostPointer, IsUnknownUntilAReportSaysWhereItIs) {
  HostPointer pointer;
  EXPECT_FALSE(pointer.known());
  pointer.moved(10, 20);
  EXPECT_TRUE(pointer.known());
  EXPECT_EQ(pointer.take(), (Reading{10, 20, 0}));
}

TEST(HostPointer, AReportAtTheStartingPlaceStillMakesItKnown) {
  HostPointer pointer;
  pointer.moved(0, 0);
  EXPECT_TRUE(pointer.known());
  EXPECT_EQ(pointer.take(), (Reading{0, 0, 0}));
}

struct Spread {
  const char* name;
  int reports, announced, passes;
  std::vector<int> seen;
};

class SpreadOverPasses : public ::testing::TestWithParam<Spread> {};

TEST_P(SpreadOverPasses, SeesReportsInOrderEndingWithTheLast) {
  const Spread& c = GetParam();
  EXPECT_EQ(xs_seen(c.reports, c.announced, c.passes), c.seen);
}

// Reports of one frame over its passes: x of each report, passes announced,
// passes run, and the x each pass sees.
INSTANTIATE_TEST_SUITE_P(
    HostPointer, SpreadOverPasses,
    ::testing::Values(
        // One a pass, then the last one held.
        Spread{"FewerReportsThanPasses", 3, 5, 5, {0, 1, 2, 2, 2}},
        Spread{"AsManyAsPasses", 5, 5, 5, {0, 1, 2, 3, 4}},
        Spread{"TwiceAsMany", 10, 5, 5, {1, 3, 5, 7, 9}},
        Spread{"AFewMore", 7, 5, 5, {0, 1, 2, 4, 6}},
        Spread{"ManyMore", 100, 4, 4, {24, 49, 74, 99}},
        Spread{"OnePass", 6, 1, 1, {5}},
        // Without a frame, each check catches up with the latest.
        Spread{"NoFrameAnnounced", 6, 0, 2, {5, 5}},
        Spread{"FrameLongerThanAnnounced", 8, 2, 3, {3, 7, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostPointer, ReportsOfTheNextFrameAreSpreadOverItsOwnPasses) {
  HostPointer pointer;
  pointer.moved(1, 0);
  pointer.begin_frame(2);
  EXPECT_EQ(pointer.take().x, 1);
  EXPECT_EQ(pointer.take().x, 1);
  pointer.moved(2, 0);
  pointer.moved(3, 0);
  pointer.begin_frame(2);
  EXPECT_EQ(pointer.take().x, 2);
  EXPECT_EQ(pointer.take().x, 3);
  EXPECT_EQ(pointer.waiting(), 0u);
}

TEST(HostPointer, RepeatedReportsOfOnePlaceTakeNoPass) {
  HostPointer pointer;
  pointer.moved(1, 0);
  pointer.moved(1, 0);
  pointer.moved(2, 0);
  pointer.moved(2, 0);
  EXPECT_EQ(pointer.waiting(), 2u);
}

TEST(HostPointer, KeepsButtonsHeldAcrossChecks) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 1, 2);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  pointer.moved(5, 5);
  EXPECT_EQ(pointer.take(), (Reading{5, 5, BUTTON_LEFT}));
  pointer.released(BUTTON_LEFT, 6, 6);
  EXPECT_EQ(pointer.take(), (Reading{6, 6, 0}));
}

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

// However the motion is thinned, every press and release is seen, each at
// the place it happened, in order.
TEST(HostPointer, ThinningNeverSkipsAChangeOfButtons) {
  HostPointer pointer;
  for (int x = 0; x < 20; ++x) pointer.moved(x, 0);
  pointer.pressed(BUTTON_LEFT, 20, 0);
  for (int x = 21; x < 40; ++x) pointer.moved(x, 0);
  pointer.released(BUTTON_LEFT, 40, 0);
  for (int x = 41; x < 60; ++x) pointer.moved(x, 0);
  pointer.begin_frame(3);
  std::vector<Reading> seen;
  while (pointer.waiting() > 0) seen.push_back(pointer.take());
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.back(), (Reading{59, 0, 0}));
  std::vector<Reading> changes;
  int buttons = 0;
  for (const Reading& r : seen) {
    if (r.buttons != buttons) changes.push_back(r);
    buttons = r.buttons;
  }
  EXPECT_EQ(changes, (std::vector<Reading>{{20, 0, BUTTON_LEFT}, {40, 0, 0}}));
}

// The last place a stroke held the button is seen, even when the release
// comes at the same place and the frame is short of passes.
TEST(HostPointer, ThinningKeepsThePlaceBeforeARelease) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 0, 0);
  for (int x = 1; x <= 9; ++x) pointer.moved(x, 0);
  pointer.released(BUTTON_LEFT, 9, 0);
  pointer.begin_frame(2);
  std::vector<Reading> seen;
  while (pointer.waiting() > 0) seen.push_back(pointer.take());
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[seen.size() - 2], (Reading{9, 0, BUTTON_LEFT}));
  EXPECT_EQ(seen.back(), (Reading{9, 0, 0}));
}

TEST(HostPointer, APressAfterAReleaseWithinAFrameShowsTheGap) {
  HostPointer pointer;
  pointer.pressed(BUTTON_LEFT, 0, 0);
  pointer.released(BUTTON_LEFT, 0, 0);
  pointer.pressed(BUTTON_LEFT, 0, 0);
  pointer.begin_frame(1);  // even a frame of one pass loses none of them
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
  EXPECT_EQ(pointer.take().buttons, 0);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);
}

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
  const int flood = static_cast<int>(input::MAX_WAITING_REPORTS) + 500;
  for (int x = 1; x <= flood; ++x) pointer.moved(x, 0);
  pointer.released(BUTTON_LEFT, flood, 0);
  EXPECT_LE(pointer.waiting(), input::MAX_WAITING_REPORTS + 1);
  pointer.begin_frame(2);
  EXPECT_EQ(pointer.take().buttons, BUTTON_LEFT);  // the press, not skipped
  Reading last;
  while (pointer.waiting() > 0) last = pointer.take();
  EXPECT_EQ(last, (Reading{flood, 0, 0}));
}

}  // namespace
