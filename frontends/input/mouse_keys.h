// Mouse keys: the PC's mouse moved a cell at a time and its buttons pressed
// and released from the keyboard, so that walls can be drawn and the agents
// sent without a pointer. Each key makes a pointer report, as the host's
// pointer would, so the stroke walk, the recording and going back in time
// treat it as any other: a held button walls every cell the keys move over.
#pragma once

#include "frontends/input/host_control.h"
#include "frontends/input/person_input.h"
#include "frontends/input/picture_geometry.h"

namespace input {

// Cells a move goes with Shift held.
constexpr int MOUSE_KEYS_FAR = 8;

// Whether the control is one of the mouse keys.
constexpr bool is_mouse_key(HostControl control) {
  return control >= HostControl::mouse_left &&
         control <= HostControl::right_button;
}

// Carries out a mouse key (is_mouse_key) on the person's pointer over the
// picture: a move of one cell (MOUSE_KEYS_FAR with far), inside the arena's
// frame, from where the pointer was last reported (the arena's middle when
// it never was); or a button pressed, or released when it was held.
void press_mouse_key(HostControl control, bool far, const Rect& picture,
                     PersonInput& person);

}  // namespace input
