// The program in a desktop window: interactive and recording, or driven
// by someone else (a replay script) at the window's pace. No window-system
// types here; the command line fills in WindowOptions.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/replay/script.h"

namespace window {

class WindowFrontEnd;

struct WindowOptions {
  int passes_per_second = 300;  // 0: as fast as possible
  int scale = 0;                // 0: the largest that fits comfortably
  bool fullscreen = false;
  bool nearest = false;            // plain nearest sampling at whole factors
  bool square_pixels = false;      // 320 x 200 shown 16:10, not 4:3
  bool zoom = false;               // the arena fills the window at first
  std::string record_path;         // non-empty: write the session's script here
                                   // ("-": standard output)
  bool replace_recording = false;  // an existing record_path may be replaced
  std::vector<std::string>
      inputs;  // files the session reads: never record_path
  // Interactive only: a replay script played at full speed from power-on
  // before the person takes over, and recorded as theirs (a world drawn).
  std::string first_script;
  // Interactive only (--play FILE --hand-over): a replay script, already
  // read and checked, that drives the program at the window's pace from
  // power-on (after first_script), its dumps and the closing "ended" line
  // on out, until its end or Esc hands over to the person where it stands.
  struct HandedOverScript {
    std::vector<replay::Command> commands;
    std::string name;  // as messages name it
  };
  std::optional<HandedOverScript> hand_over_script;
};

// Opens the window and runs the program from power-on, the person at the
// keys and the pointer, until it ends and the window closes. Messages go to
// err. A record file that cannot be used or a bad first script is reported
// before the window opens. Returns the exit status (headless/exit_status.h):
// 0 when the program ended normally, 1 when it ended with lines of the
// handed-over script left, 2 when nothing was run (a file that cannot be
// used, a bad script, no window), 3 when the recording stopped early. SIGHUP
// ends the session as SIGTERM and SIGINT do: as closing the window does.
int run_window(const WindowOptions& options, std::ostream& out,
               std::ostream& err);

// Something other than the person drives the machine: given the window's
// front end (which takes no input of its own), it runs the program with the
// front end's turn at every check, just before its own, calls
// program_ended() once the program has ended, and returns the exit status.
// The record options and the first script are not used.
using WindowDriver = std::function<int(WindowFrontEnd&)>;

// Opens the window and lets drive run the program in it; messages go to
// err. Returns drive's status, or 2 when no window could be opened.
int run_window_driven(const WindowOptions& options, const WindowDriver& drive,
                      std::ostream& out, std::ostream& err);

}  // namespace window
