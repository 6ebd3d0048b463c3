// Watches a run of the real program at every check for a key: follows the
// mode loop through the mouse driver's call counts, counts movement ticks,
// and checks the world's invariants after every pass that drew.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace soak {

// Thrown out of the run at the first broken invariant.
struct InvariantBroken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SessionWatch {
 public:
  // The world is checked after start-up and then after every
  // world_check_interval-th pass that drew (every one by default).
  explicit SessionWatch(std::int64_t world_check_interval = 1)
      : world_check_interval_(world_check_interval) {}

  // Call at the start of every check, before its input takes effect (the
  // headless runner's observer). Throws InvariantBroken.
  void at_check();

  std::int64_t checks() const { return checks_; }
  std::int64_t ticks() const { return ticks_; }
  std::int64_t invariant_checks() const { return invariant_checks_; }
  std::int64_t mode_switches() const { return mode_switches_; }

 private:
  [[noreturn]] void fail(const std::string& what) const;
  void check_world();

  std::int64_t world_check_interval_;
  std::int64_t drawing_passes_ = 0;
  std::int64_t checks_ = 0;
  std::int64_t ticks_ = 0;
  std::int64_t invariant_checks_ = 0;
  std::int64_t mode_switches_ = 0;
  int polls_ = 0;
  int hides_ = 0;
  bool simulation_ = false;
  int simulation_passes_ = 0;  // passes since entry or the last tick
};

}  // namespace soak
