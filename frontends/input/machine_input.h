// What a person's front end does to the machine at a check: the physical
// mouse and the keys, each change also handed to the recorder, so that a
// recording makes exactly the same calls at the same checks on replay.
#pragma once

#include <cstdint>

#include "frontends/input/recorder.h"
#include "frontends/input/session_log.h"

namespace input {

class MachineInput {
 public:
  // recorder and log (either may be null) get every change.
  explicit MachineInput(Recorder* recorder, SessionLog* log = nullptr)
      : recorder_(recorder), log_(log) {}

  // The host pointer is over screen pixel (x, y) with these buttons at this
  // check. The driver gets (2x, y) and its limits keep the pointer inside;
  // nothing happens (and nothing is recorded) when nothing changed.
  void mouse(std::int64_t check, int x, int y, int buttons);

  // A keystroke into the 15-key buffer. Returns false when it was full and
  // the key was dropped, as the BIOS drops it; a replay drops it too.
  bool key(std::int64_t check, std::uint16_t code);

  // The machine was fed by other means (the session run again): the next
  // mouse() is applied whatever it is.
  void forget_mouse() { applied_ = false; }

 private:
  Recorder* recorder_;
  SessionLog* log_;
  bool applied_ = false;
  int x_ = 0, y_ = 0, buttons_ = 0;
};

}  // namespace input
