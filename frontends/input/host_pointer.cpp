// Host pointer reports spread over the passes of a frame.
#include "frontends/input/host_pointer.h"

namespace input {

const HostPointer::Reading& HostPointer::latest() const {
  return waiting_.empty() ? seen_ : waiting_.back();
}

void HostPointer::report(int x, int y, int buttons) {
  const Reading next{x, y, buttons};
  const bool first = !known_;
  known_ = true;
  if (!first && next == latest()) return;  // nothing new to see
  const bool motion_only =
      !waiting_.empty() && waiting_.back().buttons == buttons &&
      (waiting_.size() == 1 ? seen_.buttons
                            : waiting_[waiting_.size() - 2].buttons) == buttons;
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

void HostPointer::begin_frame(int passes) {
  passes_left_ = passes > 0 ? passes : 0;
}

HostPointer::Reading HostPointer::take() {
  const int passes = passes_left_ > 0 ? passes_left_ : 1;
  if (passes_left_ > 0) --passes_left_;
  const std::size_t count = waiting_.size();
  if (count == 0) return seen_;
  // With this pass and the ones left sharing the reports evenly, this pass
  // sees the last of its share; the frame's last pass sees the last report.
  std::size_t pick = count <= static_cast<std::size_t>(passes)
                         ? 0
                         : count / static_cast<std::size_t>(passes) - 1;
  // A change of buttons is seen, not skipped, and so is the place just
  // before one: the last cell a stroke held the button over.
  int buttons = seen_.buttons;
  for (std::size_t i = 0; i < pick; ++i) {
    const bool change = waiting_[i].buttons != buttons;
    const bool before_change = waiting_[i + 1].buttons != waiting_[i].buttons;
    if (change || before_change) {
      pick = i;
      break;
    }
    buttons = waiting_[i].buttons;
  }
  seen_ = waiting_[pick];
  waiting_.erase(waiting_.begin(),
                 waiting_.begin() + static_cast<std::ptrdiff_t>(pick) + 1);
  return seen_;
}

}  // namespace input
