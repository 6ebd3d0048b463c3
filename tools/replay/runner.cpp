// The headless runner: a front end that feeds the emulated PC from a checked
// script at each check for a key, and the run from power-on to the end.
#include "tools/replay/runner.h"

#include <ostream>

#include "harness/run_program.h"
#include "pc/front_end.h"
#include "tools/replay/dumps.h"
#include "tools/replay/exit_status.h"
#include "tools/replay/script.h"

namespace replay {
namespace {

// Reads the script at the first check and at the check after the last pass
// a "passes" line granted. The lines up to the next "passes" all take
// effect before that check is answered.
class ScriptFrontEnd final : public pc::FrontEnd {
 public:
  ScriptFrontEnd(const std::vector<Command>& commands, std::ostream& out,
                 const CheckObserver& observer)
      : commands_(commands), out_(out), observer_(observer) {}

  void at_key_check() override {
    if (observer_) observer_();
    if (passes_left_ > 0) {
      --passes_left_;
      return;
    }
    if (read_until_passes()) return;
    // Out of script: Esc ends the program, behind any keys just typed. A full
    // buffer drops it, so it is typed again at later checks until it fits.
    if (!escape_typed_) escape_typed_ = pc::type_key(pc::KEY_ESCAPE);
  }

  // The first command not read yet; the end when all were read.
  std::size_t next_command() const { return next_; }

 private:
  // Carries out commands up to and including the next "passes". Returns
  // false when the script ran out before one.
  bool read_until_passes() {
    while (next_ < commands_.size()) {
      const Command& command = commands_[next_++];
      switch (command.kind) {
        case CommandKind::mouse:
          pc::move_mouse(pc::MOUSE_UNITS_PER_PIXEL_X * command.a, command.b);
          pc::set_mouse_buttons(command.c);
          break;
        case CommandKind::key:
          pc::type_key(static_cast<std::uint16_t>(command.a));  // or dropped
          break;
        case CommandKind::agents: print_agents(out_); break;
        case CommandKind::screen: print_screen(out_); break;
        case CommandKind::status: print_machine_line(out_, "status"); break;
        case CommandKind::passes:
          passes_left_ = command.a - 1;  // this check begins the first
          return true;
      }
    }
    return false;
  }

  const std::vector<Command>& commands_;
  std::ostream& out_;
  const CheckObserver& observer_;
  std::size_t next_ = 0;
  std::int32_t passes_left_ = 0;  // granted passes after the current one
  bool escape_typed_ = false;
};

}  // namespace

void report(std::ostream& err, std::string_view name, std::int64_t line,
            std::string_view message) {
  err << name << ':';
  if (line > 0) err << line << ':';
  err << ' ' << message << '\n';
}

bool report_script_error(const Script& script, std::string_view name,
                         std::ostream& err) {
  if (!script.error) return false;
  report(err, name, script.error->line, script.error->message);
  return true;
}

std::int64_t run_commands(const std::vector<Command>& commands,
                          std::ostream& out, const CheckObserver& observer) {
  ScriptFrontEnd front_end(commands, out, observer);
  harness::run_program(front_end);

  print_machine_line(out, "ended");
  const std::size_t next = front_end.next_command();
  return next < commands.size() ? commands[next].line : 0;
}

int run_script(std::istream& script_in, std::string_view name,
               std::ostream& out, std::ostream& err,
               const CheckObserver& observer) {
  const Script script = read_script(script_in);
  if (report_script_error(script, name, err)) return EXIT_BAD_INPUT;
  return run_checked_script(script, name, out, err, observer);
}

int run_checked_script(const Script& script, std::string_view name,
                       std::ostream& out, std::ostream& err,
                       const CheckObserver& observer) {
  const std::int64_t unread = run_commands(script.commands, out, observer);
  if (unread == 0) return EXIT_ENDED;
  out.flush();  // the ended line comes first when both go to one terminal
  report(err, name, unread, "the program has already ended");
  return EXIT_LINES_AFTER_END;
}

}  // namespace replay
