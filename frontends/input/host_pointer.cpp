// Host pointer reports, in order.
#include "frontends/input/host_pointer.h"

namespace input {

// Button changes build on the newest reading, even one not yet taken, so a press still waiting is
// not lost from the mask.
const HostPointer::Reading& HostPointer::latest() const {
  return waiting_.empty() ? seen_ : waiting_.back();
}

void HostPointer::report(int x, int y, int buttons) {
  const Reading next{x, y, buttons};
  const bool first = !known_;
  known_ = true;
  if (!first && next == latest()) return;  // nothing new to see
  // True when the last waiting reading and the one before it (seen_ if only one waits) hold the
  // same buttons as the new one. Overwriting the last then loses a position but no press or
  // release.
  const bool motion_only =
      !waiting_.empty() && waiting_.back().buttons == buttons &&
      (waiting_.size() == 1 ? seen_.buttons
                            : waiting_[waiting_.size() - 2].buttons) == buttons;
  // Button changes are still queued beyond the limit.
  if (waiting_.size() >= MAX_WAITING_REPORTS && motion_only) {
    waiting_.back() = next;
    return;
  }
  waiting_.push_back(next);
}

void HostPointer::moved(int x, int y) { report(x, y, latest().buttons); }

void HostPointer::pressed(int button, int x, int y) {
  report(x, y, latest().buttons | button);
}

void HostPointer::released(int button, int x, int y) {
  report(x, y, latest().buttons & ~button);
}

void HostPointer::release_all() {
  if (!known_) return;
  const Reading& now = latest();
  report(now.x, now.y, 0);
}

// Hands out one reading a call, oldest first, so a quick press and release are both seen; with
// none waiting, the last repeats.
HostPointer::Reading HostPointer::take() {
  if (waiting_.empty()) return seen_;
  seen_ = waiting_.front();
  waiting_.pop_front();
  return seen_;
}

}  // namespace input
