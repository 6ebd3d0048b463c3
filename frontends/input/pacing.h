// The pace of the program's passes: so many a second, on a steady grid of
// due times, with no burst to catch up after a pass that ran late.
#pragma once

#include <chrono>
#include <cstdint>

namespace input {

using Clock = std::chrono::steady_clock;

constexpr int DEFAULT_PASSES_PER_SECOND =
    300;  // a movement tick 60 times a second
constexpr int AS_FAST_AS_POSSIBLE = 0;
// The paces a person may ask for, in passes a second (0: as fast as
// possible), the same on every front end.
constexpr int SLOWEST_PASSES_PER_SECOND = 0;
constexpr int FASTEST_PASSES_PER_SECOND = 2'147'483'647;

class Pacer {
 public:
  // passes_per_second 0: no waiting at all.
  explicit Pacer(int passes_per_second);

  // Called at the start of every pass: the time it may begin. The front end
  // sleeps until then. Due times lie 1/rate apart; a pass that begins more
  // than one period late moves the grid to now, so the passes after a slow
  // one are not run in a burst to make up for it.
  Clock::time_point due(Clock::time_point now);

  // A new rate takes effect from now, as does a restart after a pause.
  void set_rate(int passes_per_second, Clock::time_point now);
  void restart(Clock::time_point now);

  int rate() const { return rate_; }

  // How many passes fall due within a span that begins with a due pass:
  // the frame's share of passes. Without waiting, as many as it takes.
  int passes_due_within(Clock::duration span) const;

 private:
  int rate_;
  Clock::duration period_{};
  Clock::time_point next_{};
  bool started_ = false;
};

// The ladder the slower and faster controls step along; "as fast as
// possible" is above its top. A rate off the ladder steps to its neighbour.
int slower_rate(int passes_per_second);
int faster_rate(int passes_per_second);

// Passes counted against time, for the title's measured pace.
class PaceMeter {
 public:
  // Counts one pass; once a second or more has gone by, returns true and
  // updates passes_per_second().
  bool count_pass(Clock::time_point now);
  double passes_per_second() const { return measured_; }
  void restart(Clock::time_point now);

 private:
  Clock::time_point since_{};
  std::int64_t passes_ = 0;
  double measured_ = 0;
  bool started_ = false;
};

}  // namespace input
