// Mouse keys as pointer reports.
#include "frontends/input/mouse_keys.h"

#include <algorithm>

#include "harness/world_snapshot.h"
#include "pc/front_end.h"

namespace input {

// Turns one control into one pointer report: it starts from the last reported cell and buttons,
// shifts and clamps the cell, then reports a move, press or release through person. The machine is
// not touched here; the report waits for PersonInput::feed_pointer.
void press_mouse_key(HostControl control, bool far, const Rect& picture,
                     PersonInput& person) {
  const std::optional<PersonInput::Place> place = person.pointer_place(picture);
  ScreenPixel at =
      place ? place->pixel
            : ScreenPixel{harness::ARENA_WIDTH / 2, harness::ARENA_HEIGHT / 2};
  const int buttons = place ? place->buttons : 0;
  const int cells = far ? MOUSE_KEYS_FAR : 1;
  switch (control) {
    case HostControl::mouse_left: at.x -= cells; break;
    case HostControl::mouse_right: at.x += cells; break;
    case HostControl::mouse_up: at.y -= cells; break;
    case HostControl::mouse_down: at.y += cells; break;
    default: break;
  }
  // The driver keeps the mouse inside the frame: a move past it goes no
  // further than the pointer could.
  at.x = std::clamp(at.x, harness::INTERIOR_MIN_X, harness::INTERIOR_MAX_X);
  // Button keys pass through the clamp too, so a press from outside the frame lands on the nearest
  // interior cell.
  at.y = std::clamp(at.y, harness::INTERIOR_MIN_Y, harness::INTERIOR_MAX_Y);
  // The middle converts back to the same cell at the next key: with a picture 640 wide at x 0,
  // cell 10 gives 21, and 21 * 320 / 640 is 10 again.
  const DrawingPixel to = middle_of(picture, at);
  const auto toggle = [&](int bit) {
    if ((buttons & bit) != 0) {
      person.pointer_released(bit, to.x, to.y);
    } else {
      person.pointer_pressed(bit, to.x, to.y);
    }
  };
  switch (control) {
    case HostControl::left_button: toggle(pc::MOUSE_BUTTON_LEFT); break;
    case HostControl::right_button: toggle(pc::MOUSE_BUTTON_RIGHT); break;
    default: person.pointer_moved(to.x, to.y); break;
  }
}

}  // namespace input
