// A replay script fed to the machine by a front end that a person drives,
// before the person takes over or in the middle of a session: the script's
// mouse and key lines go through MachineInput (and so into the recording)
// at the very checks the headless runner would apply them. Dump lines are
// passed over, or handed to whoever prints them, at the point the runner
// would print them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "frontends/input/machine_input.h"
#include "tools/replay/script.h"

namespace input {

class ScriptFeeder {
 public:
  using DumpLine = std::function<void(const replay::Command&)>;
  explicit ScriptFeeder(std::vector<replay::Command> commands,
                        DumpLine dump = {});

  // Called at check `check` before it is answered. When the script has
  // lines for this check, applies them and returns true; returns false once
  // the script is over (its last passes run), and from then on.
  bool feed(std::int64_t check, MachineInput& machine);

  bool done() const { return done_; }
  // The script's line of the first command not read yet; 0 once all were.
  std::int64_t next_line() const {
    return next_ < commands_.size() ? commands_[next_].line : 0;
  }

 private:
  std::vector<replay::Command> commands_;
  DumpLine dump_;
  std::size_t next_ = 0;
  std::int64_t due_ = -1;  // the check that reads the next lines; -1: first
  bool done_ = false;
};

}  // namespace input
