// After the window is closed the program has a grace period to end its
// usual way (it is typed Esc); if it has not, the process leaves anyway
// from a thread of its own, the recording ended where the program was.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "frontends/input/recorder.h"

namespace window {

constexpr auto CLOSING_GRACE = std::chrono::seconds(2);

class ClosingWatchdog {
 public:
  // recorder (may be null) gets the forced end.
  explicit ClosingWatchdog(input::Recorder* recorder);

  // The check the program is at, for the message and the forced end.
  void at_check(std::int64_t check) {
    shared_->check.store(check, std::memory_order_relaxed);
  }
  // Held while the session writes to the recording once closing: the
  // watchdog's thread writes to it only when the session does not.
  std::unique_lock<std::mutex> recording_lock(bool closing) const;
  // The window was closed: the grace period begins.
  void start();
  // The program has ended, answering checks_answered checks: the
  // recording gets its end, and the watchdog has nothing left to do.
  void program_ended(std::int64_t checks_answered);

 private:
  // Shared with the watchdog's thread, which may outlive the front end.
  struct Shared {
    std::atomic<bool> ended{false};
    std::atomic<std::int64_t> check{0};
    std::mutex recording;
    input::Recorder* recorder = nullptr;
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

}  // namespace window
