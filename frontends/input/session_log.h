// Everything a person's front end fed the machine, check by check, kept in
// memory so that the session can be run again from power-on to any pass:
// going back in time is running the program again, fast and unseen, on
// the same input up to the pass asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "frontends/input/recorder.h"

namespace input {

class SessionLog {
 public:
  // What MachineInput hands the machine, at the check it does.
  void mouse(std::int64_t check, int x, int y, int buttons);
  void key(std::int64_t check, std::uint16_t code);

  // Feeding again from check 1: start() once, then feed(check) at every
  // check in turn makes the same calls on the machine as the first time.
  void start() { next_ = 0; }
  void feed(std::int64_t check);

  // Forgets what was fed at check and after: the session goes on from
  // there with new input.
  void drop_from(std::int64_t check);
  // Hands every entry to recorder, which writes the lines it wrote when
  // the entries first happened.
  void write_to(Recorder& recorder) const;

  std::size_t size() const { return entries_.size(); }

  // Undo: the check at which the last stroke began (a button pressed with
  // none held before), when no key was typed since (the stroke belongs to
  // the mode the program is in now); none when there is no such stroke.
  // Dropping the log from there and running the session again to that
  // check undoes the stroke, and every stroke before it in turn.
  std::optional<std::int64_t> last_stroke_start() const;

 private:
  struct Entry {
    std::int64_t check;
    bool is_key;
    int x, y, buttons;
    std::uint16_t code;
  };
  std::vector<Entry> entries_;
  std::size_t next_ = 0;  // the entry feed() hands over next
};

// Going back one movement tick from check now: tick_checks are the checks
// that saw a tick, in order; the tick on show at now is the last of them at
// or before it, whether now is that check or a later one between ticks.
// Returns the check of the tick before the one on show, or 0 when there is
// none.
std::int64_t tick_check_before(const std::vector<std::int64_t>& tick_checks,
                               std::int64_t now);

}  // namespace input
