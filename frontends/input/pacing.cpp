// Due times for passes, the speed ladder, and the measured pace.
#include "frontends/input/pacing.h"

#include <array>
#include <limits>

namespace input {
namespace {

// Works out when each pass may begin, steps a rate along a ladder, and measures the rate reached.
// Callers hand in the current time; nothing here reads a clock or sleeps. Pacer keeps the next due
// time and moves it on by one period per call of due, while PaceMeter counts passes on its own and
// shares no state with it. LADDER must stay ascending, because both searches stop at their first
// match.
constexpr std::array<int, 12> LADDER = {5,   15,   30,   60,   150,   300,
                                        600, 1500, 3000, 6000, 15000, 30000};

// The division truncates: 300 a second gives 3,333,333 ns.
Clock::duration period_of(int rate) {
  if (rate <= 0) return Clock::duration::zero();
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::nanoseconds(1'000'000'000LL / rate));
}

}  // namespace

Pacer::Pacer(int passes_per_second)
    : rate_(passes_per_second), period_(period_of(passes_per_second)) {}

Clock::time_point Pacer::due(Clock::time_point now) {
  if (rate_ <= 0) return now;
  if (!started_ || now - next_ > period_) {
    next_ = now;  // first pass, or late by more than a period: no catch-up
    started_ = true;
  }
  const Clock::time_point due = next_;
  // Advances from the due time, not from now, so small delays do not add up.
  next_ += period_;
  return due;
}

void Pacer::set_rate(int passes_per_second, Clock::time_point now) {
  rate_ = passes_per_second;
  period_ = period_of(passes_per_second);
  restart(now);
}

int Pacer::passes_due_within(Clock::duration span) const {
  // Rates above 1,000,000,000 truncate to a zero period, which must not reach the division below.
  if (rate_ <= 0 || period_ <= Clock::duration::zero()) {
    return std::numeric_limits<int>::max();
  }
  if (span < Clock::duration::zero()) return 1;
  // The 1 is the pass at the span's start: 16 ms at 300 a second gives 4 + 1 = 5.
  const auto passes = span / period_ + 1;
  return passes > std::numeric_limits<int>::max()
             ? std::numeric_limits<int>::max()
             : static_cast<int>(passes);
}

void Pacer::restart(Clock::time_point now) {
  next_ = now;
  started_ = true;
}

int slower_rate(int passes_per_second) {
  if (passes_per_second <= 0) return LADDER.back();
  // Searches from the top for the first lower rung: 300 gives 150, and so does 200.
  for (auto it = LADDER.rbegin(); it != LADDER.rend(); ++it) {
    if (*it < passes_per_second) return *it;
  }
  return passes_per_second;  // the bottom of the ladder or below: stays
}

int faster_rate(int passes_per_second) {
  if (passes_per_second <= 0) return AS_FAST_AS_POSSIBLE;
  for (int rate : LADDER) {
    if (rate > passes_per_second) return rate;
  }
  return AS_FAST_AS_POSSIBLE;
}

bool PaceMeter::count_pass(Clock::time_point now) {
  if (!started_) restart(now);
  ++passes_;
  const auto elapsed = now - since_;
  if (elapsed < std::chrono::seconds(1)) return false;
  // Divides by the real elapsed time, which may exceed a second: 450 passes in 1.5 s measure 300.
  measured_ = static_cast<double>(passes_) /
              std::chrono::duration<double>(elapsed).count();
  since_ = now;
  passes_ = 0;
  return true;
}

void PaceMeter::restart(Clock::time_point now) {
  since_ = now;
  passes_ = 0;
  started_ = true;
}

}  // namespace input
