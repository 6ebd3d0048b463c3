// The script runner driving the program, the window taking its turn at
// every check just before the script's.
#include "app/play_in_window.h"

#include <optional>
#include <ostream>

#include "frontends/window/window_front_end.h"
#include "pc/front_end.h"
#include "tools/replay/exit_status.h"
#include "tools/replay/runner.h"
#include "tools/replay/script_file.h"

namespace app {
namespace {

// The window paces, takes its events and presents; the runner reads the
// script. A person who closes the window ends the play early: the script
// is not at fault for the lines left.
int play(window::WindowFrontEnd& front_end, const replay::Script& script,
         const std::string& name, std::ostream& out, std::ostream& err) {
  // Dumps reach out as they are made, for a person watching the play.
  const std::int64_t unread =
      replay::run_commands(script.commands, out, [&front_end, &out] {
        out.flush();
        front_end.at_key_check();
      });
  front_end.program_ended();
  out.flush();  // the ended line comes first when both go to one terminal
  if (front_end.stopped_by_escape()) {
    err << "handrail: Esc ended the play after " << pc::key_checks_answered()
        << " passes";
    if (unread != 0) err << "; " << name << " from line " << unread << " on";
    err << (unread != 0 ? " was not played\n" : "\n");
    return replay::EXIT_ENDED;
  }
  if (unread == 0) return replay::EXIT_ENDED;
  if (front_end.closing()) {
    err << "handrail: the window was closed after " << pc::key_checks_answered()
        << " passes; " << name << " from line " << unread
        << " on was not played\n";
    return replay::EXIT_ENDED;
  }
  replay::report(err, name, unread, "the program has already ended");
  return replay::EXIT_LINES_AFTER_END;
}

}  // namespace

int play_in_window(const window::WindowOptions& options,
                   const std::string& file, bool hand_over, std::ostream& out,
                   std::ostream& err) {
  std::optional<replay::Script> script = replay::load_script_file(file, err);
  if (!script) return replay::EXIT_BAD_INPUT;
  const std::string name = replay::script_name(file);
  if (hand_over) {
    window::WindowOptions interactive = options;
    interactive.hand_over_script = window::WindowOptions::HandedOverScript{
        std::move(script->commands), name};
    return window::run_window(interactive, out, err);
  }
  return window::run_window_driven(
      options,
      [&](window::WindowFrontEnd& front_end) {
        front_end.set_script_name(name);
        return play(front_end, *script, name, out, err);
      },
      out, err);
}

}  // namespace app
