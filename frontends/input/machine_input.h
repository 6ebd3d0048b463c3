// What a person's front end does to the machine at a check: the physical
// mouse and the keys, each change also handed to the recorder, so that a
// recording makes exactly the same calls at the same checks on replay.
#pragma once

#include <cstdint>

#include "frontends/input/recorder.h"

namespace window {

class MachineInput {
 public:
  explicit MachineInput(Recorder* recorder) : recorder_(recorder) {}

  // The host pointer is over screen pixel (x, y) with these buttons at this
  // check. The driver gets (2x, y) and its limits keep the pointer inside;
  // nothing happens (and nothing is recorded) when nothing changed.
  void mouse(std::int64_t check, int x, int y, int buttons);

  // A keystroke into the 15-key buffer. Returns false when it was full and
  // the key was dropped, as the BIOS drops it; a replay drops it too.
  bool key(std::int64_t check, std::uint16_t code);

 private:
  Recorder* recorder_;
  bool applied_ = false;
  int x_ = 0, y_ = 0, buttons_ = 0;
};

}  // namespace window
