// The cells between two successive pointer readings, walked one a pass: the
// program draws only the cell under the mouse at each pass, so a stroke
// joins its points only when the machine is shown every cell on the way.
// The walk steps across or down one cell at a time, never corner to corner,
// so that a stroke is one edge-connected wall, which agents cannot slip
// through diagonally and which the program marks as one obstacle.
#pragma once

#include "frontends/input/picture_geometry.h"

namespace input {

class StrokeWalk {
 public:
  // The machine's mouse as one pass is shown it, in screen pixels.
  struct Position {
    int x = 0, y = 0, buttons = 0;
    friend bool operator==(const Position&, const Position&) = default;
  };

  // The pointer was next read at (to, buttons). With buttons held before,
  // the walk goes from the last place shown to there through every cell
  // between, the buttons held; the new buttons come at the end, after the
  // end cell is shown with the old ones when they differ. Without buttons
  // held the pointer just goes there: nothing is drawn on the way.
  void aim(ScreenPixel to, int buttons);

  // Whether any reading has been aimed at since the start or forget().
  bool known() const { return known_; }

  // Whether positions are still to be shown before the next reading.
  bool walking() const { return remaining_ > 0 || finish_pending_; }

  // The position this pass shows: the next cell of the walk, or where the
  // walk ended. A reading at the place last shown, with its buttons, shows
  // nothing new: walking() is false at once.
  Position step();

  // Forgets where the machine's mouse is (the machine was fed otherwise):
  // the next reading is jumped to.
  void forget() { known_ = false, remaining_ = 0, finish_pending_ = false; }

  // Cells still to walk.
  int remaining() const { return remaining_ + (finish_pending_ ? 1 : 0); }

 private:
  bool known_ = false;
  Position at_;      // the last position shown
  Position target_;  // the reading the walk ends on
  int walk_buttons_ = 0;
  // The walk from (from_x, from_y): steps taken along each axis of the
  // distances dx, dy, and the steps' signs.
  int from_x_ = 0, from_y_ = 0;
  int dx_ = 0, dy_ = 0, sx_ = 0, sy_ = 0, ix_ = 0, iy_ = 0;
  int remaining_ = 0;            // cells of the walk not shown yet
  bool finish_pending_ = false;  // the new buttons at the end cell
};

}  // namespace input
