// What a person does at the keyboard and with the pointer between two of
// the machine's checks, kept until the next check hands it over: the host
// pointer's reports, Alt+keypad entry, and the keystrokes typed in order.
// The window and the page each translate their host's events into these
// calls; what reaches the machine, and when, is the same on both.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frontends/input/host_pointer.h"
#include "frontends/input/key_mapping.h"
#include "frontends/input/machine_input.h"
#include "frontends/input/picture_geometry.h"
#include "frontends/input/stroke_walk.h"

namespace input {

// What Ctrl+Break stores: the BIOS puts a code of 0 in the buffer.
constexpr std::uint16_t KEY_BREAK = 0x0000;

class PersonInput {
 public:
  // ---- The pointer, in the front end's drawing pixels ----
  // button: one of the driver's bits, pc::MOUSE_BUTTON_*.
  void pointer_moved(int x, int y) { pointer_.moved(x, y); }
  void pointer_pressed(int button, int x, int y);
  void pointer_released(int button, int x, int y);
  // A report of the whole state, as a page's pointer events give it: the
  // buttons (driver bits) that went down or up since the last report are
  // pressed or released there, then the pointer moves to (x, y).
  void pointer_report(int x, int y, int buttons);
  // The front end lost the pointer's buttons (focus went elsewhere).
  void pointer_lost();
  // Where the pointer was last reported, as the screen pixel under it in
  // picture, with the buttons then held; none before any report.
  struct Place {
    ScreenPixel pixel;
    int buttons = 0;
  };
  std::optional<Place> pointer_place(const Rect& picture) const;
  // The machine's mouse was set by other means (the session run again): the
  // next reading is jumped to, not walked to from where the last stroke was.
  void forget_place() { walk_.forget(); }

  // ---- The keyboard ----
  // A key went down with these modifiers: with Alt, a keypad digit goes to
  // Alt+keypad entry; anything else is typed as the BIOS codes it, or not
  // at all when the BIOS stores nothing for it.
  void key_down(HostKey key, KeyModifiers modifiers);
  // Ctrl+Pause: Break.
  void break_key() { typed_.push_back(KEY_BREAK); }
  // Alt went up: the character entered on the keypad, if any, is typed
  // when kept is true and forgotten otherwise (the machine is not the
  // person's to type into just now).
  void alt_released(bool kept);
  // A keystroke by its BIOS code, from a host's own controls.
  void type(std::uint16_t code) { typed_.push_back(code); }
  // Keystrokes typed since the last check are dropped; so, with
  // forget_keys, is an Alt+keypad entry under way.
  void drop_typed() { typed_.clear(); }
  void forget_keys();

  // ---- The machine's check ----
  // The pointer's place for this check, once any report has told where it
  // is, goes to the machine as the screen pixel under it in picture: with a
  // button held, one cell a check along the way from the last place shown
  // to the next report's, catching up over the checks that follow, so that
  // a stroke at any speed walls every cell it went over.
  void feed_pointer(std::int64_t check, const Rect& picture,
                    MachineInput& machine);
  // The keystrokes typed since the last check, in order. Returns whether an
  // Esc among them found room in the buffer.
  bool feed_keys(std::int64_t check, MachineInput& machine);

 private:
  HostPointer pointer_;
  StrokeWalk walk_;
  int buttons_ = 0;                   // as the last whole-state report had them
  std::vector<std::uint16_t> typed_;  // since the last check, in order
  AltNumericEntry alt_numeric_;
};

// The arena's cell under a drawing pixel of the picture: the screen pixel
// there, when it lies over the picture and inside the arena (drawn from
// the screen's top left corner, a pixel a cell); none over the letterbox or
// the rest of the screen.
std::optional<ScreenPixel> arena_cell_under(const Rect& picture, int x, int y);

}  // namespace input
