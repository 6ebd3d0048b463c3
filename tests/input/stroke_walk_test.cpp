// The stroke walk: the cells between two pointer readings, one a pass, edge
// to edge, with the buttons' changes after the walk.
#include "frontends/input/stroke_walk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pc/front_end.h"

namespace {

using input::ScreenPixel;
using input::StrokeWalk;
using Position = StrokeWalk::Position;
constexpr int LEFT = pc::MOUSE_BUTTON_LEFT;
constexpr int RIGHT = pc::MOUSE_BUTTON_RIGHT;

// Every position shown for a reading, until the walk is done.
std::vector<Position> walk_to(StrokeWalk& walk, ScreenPixel to, int buttons) {
  walk.aim(to, buttons);
  std::vector<Position> shown;
  while (walk.walking()) shown.push_back(walk.step());
  return shown;
}

struct Reading {
  int x, y, buttons;
};

struct Case {
  const char* name;
  std::vector<Reading> readings;
  std::vector<Position> shown;  // over all the readings after the first
};

class StrokeWalkCases : public ::testing::TestWithParam<Case> {};

TEST_P(StrokeWalkCases, ShowsThesePositions) {
  const Case& c = GetParam();
  StrokeWalk walk;
  walk_to(walk, {c.readings[0].x, c.readings[0].y}, c.readings[0].buttons);
  std::vector<Position> shown;
  for (std::size_t i = 1; i < c.readings.size(); ++i) {
    const Reading& r = c.readings[i];
    for (const Position& p : walk_to(walk, {r.x, r.y}, r.buttons)) {
      shown.push_back(p);
    }
  }
  EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    StrokeWalk, StrokeWalkCases,
    ::testing::Values(
        // Nothing held: nothing drawn on the way, so the pointer just goes.
        Case{
            "AJumpWithNoButtonHeld", {{10, 10, 0}, {50, 40, 0}}, {{50, 40, 0}}},
        // A press where the pointer went: no walk to it either.
        Case{"APressAtANewPlace",
             {{10, 10, 0}, {20, 10, LEFT}},
             {{20, 10, LEFT}}},
        Case{"AJumpOfEightCellsAcross",
             {{10, 10, LEFT}, {18, 10, LEFT}},
             {{11, 10, LEFT},
              {12, 10, LEFT},
              {13, 10, LEFT},
              {14, 10, LEFT},
              {15, 10, LEFT},
              {16, 10, LEFT},
              {17, 10, LEFT},
              {18, 10, LEFT}}},
        Case{"UpAndLeft",
             {{10, 10, RIGHT}, {8, 9, RIGHT}},
             {{9, 10, RIGHT}, {9, 9, RIGHT}, {8, 9, RIGHT}}},
        // A diagonal goes edge to edge; a tie steps down first.
        Case{"ADiagonal",
             {{10, 10, LEFT}, {12, 12, LEFT}},
             {{10, 11, LEFT}, {11, 11, LEFT}, {11, 12, LEFT}, {12, 12, LEFT}}},
        // Let go at a new place: walked to with the button held, the end
        // cell included, then released there.
        Case{"AReleaseAtANewPlace",
             {{10, 10, LEFT}, {12, 10, 0}},
             {{11, 10, LEFT}, {12, 10, LEFT}, {12, 10, 0}}},
        // A second button pressed on the way comes at the end.
        Case{"ASecondButtonPressedOnTheWay",
             {{10, 10, LEFT}, {11, 10, LEFT | RIGHT}},
             {{11, 10, LEFT}, {11, 10, LEFT | RIGHT}}},
        Case{"TheSamePlaceShowsNothingNew",
             {{10, 10, LEFT}, {10, 10, LEFT}},
             {}},
        // Off the arena the driver keeps the pointer inside the frame: the
        // walk goes along the frame's inside, then to the reading itself.
        Case{"AStrokeOffTheArena",
             {{116, 5, LEFT}, {200, 5, LEFT}},
             {{117, 5, LEFT}, {118, 5, LEFT}, {200, 5, LEFT}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Any two places: |dx| + |dy| positions, each an edge from the one before,
// none further from the straight line than the cell's half diagonal, the
// last on the reading.
TEST(StrokeWalk, AnyWalkIsEdgeConnectedAndHugsTheLine) {
  const ScreenPixel from{60, 60};
  for (int tx = 1; tx <= 118; tx += 3) {
    for (int ty = 1; ty <= 126; ty += 5) {
      StrokeWalk walk;
      walk_to(walk, from, LEFT);
      const std::vector<Position> shown = walk_to(walk, {tx, ty}, LEFT);
      const int dx = tx - from.x, dy = ty - from.y;
      ASSERT_EQ(shown.size(),
                static_cast<std::size_t>(std::abs(dx) + std::abs(dy)))
          << "to " << tx << "," << ty;
      if (shown.empty()) continue;
      EXPECT_EQ(shown.back(), (Position{tx, ty, LEFT}));
      Position before{from.x, from.y, LEFT};
      for (const Position& p : shown) {
        EXPECT_EQ(std::abs(p.x - before.x) + std::abs(p.y - before.y), 1)
            << "to " << tx << "," << ty << " at " << p.x << "," << p.y;
        // Distance from the line, times its length: |cross product|.
        const double cross = std::abs(static_cast<double>(dx) * (p.y - from.y) -
                                      static_cast<double>(dy) * (p.x - from.x));
        EXPECT_LE(cross, 0.5 * (std::abs(dx) + std::abs(dy)) + 1e-9)
            << "to " << tx << "," << ty << " at " << p.x << "," << p.y;
        before = p;
      }
    }
  }
}

TEST(StrokeWalk, AForgottenPlaceIsJumpedFrom) {
  StrokeWalk walk;
  walk_to(walk, {10, 10}, LEFT);
  walk.forget();
  EXPECT_FALSE(walk.known());
  EXPECT_EQ(walk_to(walk, {30, 10}, LEFT),
            (std::vector<Position>{{30, 10, LEFT}}));
}

TEST(StrokeWalk, ANewReadingWhileWalkingIsTheCallersToHold) {
  // The walk says how much is left, so that readings wait their turn.
  StrokeWalk walk;
  walk_to(walk, {10, 10}, LEFT);
  walk.aim({50, 10}, LEFT);
  EXPECT_EQ(walk.remaining(), 40);
  walk.step();
  EXPECT_EQ(walk.remaining(), 39);
}

}  // namespace
