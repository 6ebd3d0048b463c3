// Host pointer bookkeeping between checks.
#include "frontends/input/host_pointer.h"

namespace window {

void HostPointer::moved(int x, int y) {
  known_ = true;
  x_ = x;
  y_ = y;
}

void HostPointer::pressed(int button, int x, int y) {
  moved(x, y);
  held_ |= button;
  pressed_since_ |= button;
  late_release_ &= ~button;
}

void HostPointer::released(int button, int x, int y) {
  moved(x, y);
  if ((pressed_since_ & button) != 0) {
    late_release_ |= button;  // the machine has not seen it down yet
  } else {
    held_ &= ~button;
  }
}

void HostPointer::release_all() {
  late_release_ |= held_ & pressed_since_;
  held_ &= pressed_since_;
}

HostPointer::Reading HostPointer::take() {
  const Reading now{x_, y_, held_};
  held_ &= ~late_release_;
  late_release_ = 0;
  pressed_since_ = 0;
  return now;
}

}  // namespace window
