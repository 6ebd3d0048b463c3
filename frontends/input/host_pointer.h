// The host pointer's reports between the machine's checks. The reports of
// one frame are kept in order and handed out over that frame's passes, one
// a pass, so a quick stroke reaches the program cell by cell; when a frame
// brings more reports than it has passes, the passes see evenly spaced ones
// and always the last. A change of buttons is never skipped, so a press and
// its release within one frame are each seen by a pass, nor is the place
// just before a change (where a stroke last held the button).
#pragma once

#include <cstddef>
#include <deque>

namespace input {

// Past this many reports waiting, a new motion report replaces the last
// one instead of queueing behind it (a flood the passes could never use).
constexpr std::size_t MAX_WAITING_REPORTS = 4096;

class HostPointer {
 public:
  // Positions are in the front end's drawing pixels.
  void moved(int x, int y);
  // button: one of the driver's bits, pc::MOUSE_BUTTON_*.
  void pressed(int button, int x, int y);
  void released(int button, int x, int y);
  // The front end lost the pointer's buttons (focus went elsewhere).
  void release_all();

  // Whether any report has told where the pointer is.
  bool known() const { return known_; }

  struct Reading {
    int x = 0, y = 0, buttons = 0;
    friend bool operator==(const Reading&, const Reading&) = default;
  };

  // A frame of the front end begins: about this many passes will run before
  // the next frame. Without it (or once they are used up), each check
  // catches up with the latest report, button changes still one a check.
  void begin_frame(int passes);

  // What the machine sees at this check.
  Reading take();

  std::size_t waiting() const { return waiting_.size(); }

 private:
  void report(int x, int y, int buttons);
  const Reading& latest() const;

  bool known_ = false;
  Reading seen_;                 // what the last check saw
  std::deque<Reading> waiting_;  // reported since, oldest first
  int passes_left_ = 0;          // in this frame, as announced
};

}  // namespace input
