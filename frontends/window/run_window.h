// The program in a desktop window: interactive, recording, or driven by a
// replay script at the window's pace. No window-system types here; the
// command line fills in WindowOptions.
#pragma once

#include <iosfwd>
#include <string>

namespace window {

struct WindowOptions {
  int passes_per_second = 300;  // 0: as fast as possible
  int scale = 0;                // 0: the largest that fits comfortably
  bool fullscreen = false;
  bool nearest = false;            // plain nearest sampling at whole factors
  bool square_pixels = false;      // 320 x 200 shown 16:10, not 4:3
  std::string record_path;         // non-empty: write the session's script here
                                   // ("-": standard output)
  bool replace_recording = false;  // an existing record_path may be replaced
  std::string play_path;           // non-empty: this script drives ("-": stdin)
  // Interactive only: a replay script played at full speed from power-on
  // before the person takes over, and recorded as theirs (a world drawn).
  std::string first_script;
};

// Opens the window and runs the program from power-on until it ends and
// the window closes. Dumps of a played script go to out; messages go to
// err. A record file that cannot be used or a bad script is reported before
// the window opens. Returns the exit status (headless/exit_status.h): 0
// when the program ended normally (a person closing a played script's
// window included), 1 when a played script has lines after the program's
// end, 2 when nothing was run (a file that cannot be used, a bad script, no
// window), 3 when the recording stopped early. SIGHUP ends the session as
// SIGTERM and SIGINT do: as closing the window does.
int run_window(const WindowOptions& options, std::ostream& out,
               std::ostream& err);

}  // namespace window
