// The host pointer's reports between the machine's checks, kept in order
// and handed out one at a time, none skipped: a stroke's every turn, and a
// press and its release within one frame, each reach the machine. What lies
// between two reports is the stroke walk's (stroke_walk.h).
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

  // The oldest report not taken yet, or the last one taken when none waits.
  Reading take();

  std::size_t waiting() const { return waiting_.size(); }

  // The latest report, taken or not.
  const Reading& latest() const;

 private:
  void report(int x, int y, int buttons);

  bool known_ = false;
  Reading seen_;                 // what the last check saw
  std::deque<Reading> waiting_;  // reported since, oldest first
};

}  // namespace input
