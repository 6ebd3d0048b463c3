// A stroke's cells, one a pass, edge to edge.
#include "frontends/input/stroke_walk.h"

#include <algorithm>
#include <cstdlib>

#include "harness/world_snapshot.h"

namespace input {
namespace {

// The cells a held button may reach: the mouse driver keeps the pointer
// inside the arena's frame, so a walk between two places clamped there is
// the walk the driver's pointer makes.
ScreenPixel inside_frame(ScreenPixel pixel) {
  return {
      std::clamp(pixel.x, harness::INTERIOR_MIN_X, harness::INTERIOR_MAX_X),
      std::clamp(pixel.y, harness::INTERIOR_MIN_Y, harness::INTERIOR_MAX_Y)};
}

}  // namespace

void StrokeWalk::aim(ScreenPixel to, int buttons) {
  target_ = {to.x, to.y, buttons};
  if (!known_ || at_.buttons == 0) {  // nothing drawn on the way: a jump
    known_ = true;
    remaining_ = 0;
    finish_pending_ = true;
    return;
  }
  walk_buttons_ = at_.buttons;
  const ScreenPixel from = inside_frame({at_.x, at_.y});
  const ScreenPixel end = inside_frame(to);
  from_x_ = from.x, from_y_ = from.y;
  dx_ = std::abs(end.x - from.x), dy_ = std::abs(end.y - from.y);
  sx_ = end.x >= from.x ? 1 : -1, sy_ = end.y >= from.y ? 1 : -1;
  ix_ = iy_ = 0;
  // Every cell after the one shown last, the end cell last: with the end
  // cell shown at the walk's buttons, a change of buttons comes after it.
  remaining_ = dx_ + dy_;
  finish_pending_ = buttons != walk_buttons_ || to.x != end.x || to.y != end.y;
}

StrokeWalk::Position StrokeWalk::step() {
  if (remaining_ > 0) {
    --remaining_;
    // Across or down, whichever keeps closer to the straight line: the
    // next crossing of a column edge or of a row edge, the nearer first
    // (a tie steps down).
    const long across = (1 + 2L * ix_) * dy_;
    const long down = (1 + 2L * iy_) * dx_;
    if (iy_ == dy_ || (ix_ < dx_ && across < down)) {
      ++ix_;
    } else {
      ++iy_;
    }
    at_ = {from_x_ + sx_ * ix_, from_y_ + sy_ * iy_, walk_buttons_};
    return at_;
  }
  if (finish_pending_) {
    finish_pending_ = false;
    at_ = target_;
  }
  return at_;
}

}  // namespace input
