// The closing's grace period, and the forced end after it.
#include "frontends/window/closing_watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tools/replay/exit_status.h"

namespace window {

// A detached thread waits out the grace period, then ends the process unless program_ended has
// already set the shared flag. Both write to the recorder under one mutex, so whichever takes it
// first settles how the recording ends. The thread holds its own shared pointer, so the state
// outlives this object, though the recorder is only pointed to.
ClosingWatchdog::ClosingWatchdog(input::Recorder* recorder) {
  shared_->recorder = recorder;
}

std::unique_lock<std::mutex> ClosingWatchdog::recording_lock(
    bool closing) const {
  std::unique_lock<std::mutex> lock(shared_->recording, std::defer_lock);
  if (closing) lock.lock();
  return lock;
}

void ClosingWatchdog::start() {
  std::thread([shared = shared_] {
    std::this_thread::sleep_for(CLOSING_GRACE);
    // Taken before the flag is read and held until the exit, so program_ended cannot write its end
    // in between.
    const std::lock_guard<std::mutex> recording(shared->recording);
    if (shared->ended.load()) return;
    const std::int64_t check = shared->check.load();
    std::fprintf(stderr,
                 "handrail: the program did not end within %lld seconds of "
                 "the closing; ending by force at pass %lld\n",
                 static_cast<long long>(CLOSING_GRACE.count()),
                 static_cast<long long>(check));
    if (shared->recorder != nullptr) {
      // The window belongs to the stuck thread: no word in its title.
      shared->recorder->on_stop({});
      shared->recorder->forced(check);
      if (shared->recorder->stopped_at()) {
        std::fputs(
            "handrail: the recording's forced end could not be "
            "written\n",
            stderr);
      }
    }
    // _Exit runs no destructors and need not flush stdio, so buffered output could be lost.
    std::fflush(stdout);
    std::_Exit(replay::EXIT_FORCED);
  }).detach();
}

void ClosingWatchdog::program_ended(std::int64_t checks_answered) {
  const std::lock_guard<std::mutex> recording(shared_->recording);
  shared_->ended.store(true);
  if (shared_->recorder != nullptr) shared_->recorder->ended(checks_answered);
}

}  // namespace window
