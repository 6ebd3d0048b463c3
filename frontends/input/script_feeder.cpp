// Feeding a replay script to the machine check by check.
#include "frontends/input/script_feeder.h"

#include <utility>

namespace input {

ScriptFeeder::ScriptFeeder(std::vector<replay::Command> commands, DumpLine dump)
    : commands_(std::move(commands)), dump_(std::move(dump)) {}

bool ScriptFeeder::feed(std::int64_t check, MachineInput& machine) {
  if (done_) return false;
  if (due_ < 0) due_ = check;  // the script starts at the first check it sees
  if (check < due_) return true;  // passes granted earlier still run
  // As the runner: every line up to the next passes takes effect at once.
  while (next_ < commands_.size()) {
    const replay::Command& command = commands_[next_++];
    switch (command.kind) {
      case replay::CommandKind::mouse:
        machine.mouse(check, command.a, command.b, command.c);
        break;
      case replay::CommandKind::key:
        machine.key(check, static_cast<std::uint16_t>(command.a));
        break;
      case replay::CommandKind::passes: due_ = check + command.a; return true;
      default:  // dumps
        if (dump_) dump_(command);
        break;
    }
  }
  done_ = true;
  return false;
}

}  // namespace input
