// The host pointer between two checks: where it is and which buttons are
// down, with no click lost when a press and its release fall between the
// same two checks.
#pragma once

namespace window {

constexpr int BUTTON_LEFT = 1;  // the driver's button bits
constexpr int BUTTON_RIGHT = 2;
constexpr int BUTTON_MIDDLE = 4;

class HostPointer {
 public:
  // Positions are in the window's drawing pixels.
  void moved(int x, int y);
  void pressed(int button, int x, int y);
  void released(int button, int x, int y);
  // The window lost the pointer's buttons (focus went elsewhere).
  void release_all();

  // Whether any event has told where the pointer is.
  bool known() const { return known_; }

  struct Reading {
    int x = 0, y = 0, buttons = 0;
  };
  // What the machine sees at this check. A button pressed and released since
  // the last check reads as held now and is released at the next check.
  Reading take();

 private:
  bool known_ = false;
  int x_ = 0, y_ = 0;
  int held_ = 0;           // buttons down now
  int pressed_since_ = 0;  // pressed since the last check
  int late_release_ = 0;   // released again before that check
};

}  // namespace window
