// Due times of passes against a clock the test moves by hand.
#include "frontends/input/pacing.h"

#include <gtest/gtest.h>

#include <limits>

#include "harness/world_snapshot.h"

namespace {

using namespace std::chrono_literals;
using input::Clock;
using input::Pacer;

const Clock::time_point START = Clock::time_point{} + 1000s;

TEST(Pacer, KeepsASteadyGridWhenPassesAreQuick) {
  Pacer pacer(250);  // 4 ms apart
  Clock::time_point now = START;
  for (int pass = 0; pass < 10; ++pass) {
    const Clock::time_point due = pacer.due(now);
    EXPECT_EQ(due, START + pass * 4ms) << "pass " << pass;
    now = due + 1ms;  // the pass takes 1 ms, then the front end sleeps
  }
}

TEST(Pacer, AbsorbsSmallLatenessWithoutDrifting) {
  Pacer pacer(250);
  EXPECT_EQ(pacer.due(START), START);
  // Woken 300 us late every time: still on the grid, so no drift.
  for (int pass = 1; pass < 6; ++pass) {
    EXPECT_EQ(pacer.due(START + pass * 4ms + 300us), START + pass * 4ms);
  }
}

TEST(Pacer, DropsThePaceForASlowPassInsteadOfBursting) {
  Pacer pacer(250);
  pacer.due(START);
  pacer.due(START + 4ms);
  // The second pass took 50 ms: the third begins now, the rest follow at
  // the normal spacing from there, none of them due at once.
  const Clock::time_point late = START + 58ms;
  EXPECT_EQ(pacer.due(late), late);
  EXPECT_EQ(pacer.due(late), late + 4ms);
  EXPECT_EQ(pacer.due(late + 4ms), late + 8ms);
}

TEST(Pacer, RateZeroNeverWaits) {
  Pacer pacer(input::AS_FAST_AS_POSSIBLE);
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_EQ(pacer.due(START + pass * 1us), START + pass * 1us);
  }
}

TEST(Pacer, ANewRateStartsFromNow) {
  Pacer pacer(input::DEFAULT_PASSES_PER_SECOND);
  pacer.due(START);
  pacer.set_rate(10, START + 1ms);
  EXPECT_EQ(pacer.rate(), 10);
  EXPECT_EQ(pacer.due(START + 1ms), START + 1ms);
  EXPECT_EQ(pacer.due(START + 2ms), START + 101ms);
}

TEST(Pacer, DefaultRateGivesSixtyMovementTicksASecond) {
  EXPECT_EQ(input::DEFAULT_PASSES_PER_SECOND / harness::TICK_DIVIDER, 60);
  Pacer pacer(input::DEFAULT_PASSES_PER_SECOND);
  Clock::time_point due{};
  for (int pass = 0; pass <= 300; ++pass) due = pacer.due(START);
  // 300 periods of 1/300 s (rounded down to whole nanoseconds).
  EXPECT_GE(due - START, 1s - 300ns);
  EXPECT_LE(due - START, 1s);
}

// A frame's share of passes is what the due times themselves give: every
// pass due within the span from the frame's first one.
TEST(Pacer, PassesDueWithinASpanMatchTheGrid) {
  for (const int rate : {5, 60, 250, 300, 301, 3000}) {
    for (const auto span : {0us, 1000us, 16000us, 16667us, 250000us}) {
      Pacer grid(rate);
      const Clock::time_point first = grid.due(START);
      int passes = 1;
      while (grid.due(START) - first <= span) ++passes;
      EXPECT_EQ(Pacer(rate).passes_due_within(span), passes)
          << rate << " passes/s within " << span.count() << " us";
    }
  }
  EXPECT_EQ(Pacer(input::AS_FAST_AS_POSSIBLE).passes_due_within(16ms),
            std::numeric_limits<int>::max());
}

TEST(SpeedLadder, StepsDownAndUpToTheNeighbours) {
  struct Step {
    int from, slower, faster;
  } steps[] = {
      {300, 150, 600},
      {5, 5, 15},
      {250, 150, 300},  // off the ladder
      {30000, 15000, input::AS_FAST_AS_POSSIBLE},
      {input::AS_FAST_AS_POSSIBLE, 30000, input::AS_FAST_AS_POSSIBLE},
      {1, 1, 5},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(input::slower_rate(step.from), step.slower) << step.from;
    EXPECT_EQ(input::faster_rate(step.from), step.faster) << step.from;
  }
}

TEST(PaceMeter, MeasuresPassesPerSecondOnceASecond) {
  input::PaceMeter meter;
  EXPECT_FALSE(meter.count_pass(START));
  for (int pass = 1; pass < 150; ++pass) {
    EXPECT_FALSE(meter.count_pass(START + pass * 5ms));
  }
  EXPECT_TRUE(meter.count_pass(START + 1s));  // 151 passes in 1 s
  EXPECT_DOUBLE_EQ(meter.passes_per_second(), 151.0);
  EXPECT_FALSE(meter.count_pass(START + 1s + 5ms));
}

}  // namespace
