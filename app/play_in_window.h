// --play: a replay script drives the program in the desktop window, at the
// window's pace, its dumps printed as they are made.
#pragma once

#include <iosfwd>
#include <string>

#include "frontends/window/run_window.h"

namespace app {

// Plays the script in file ("-": standard input) in a window opened with
// options. A bad script is reported before the window opens. Dumps go to
// out, messages to err. At the script's end the program ends (the runner
// types Esc), as does Esc during the play; with hand_over, both hand the
// program over to the person instead, where it stands. Returns the exit
// status (headless/exit_status.h): 0 when the program ended normally (a
// person closing the window or pressing Esc during the play included), 1
// when the script has lines after the program's end, 2 when nothing was run
// (a file that cannot be used, a bad script, no window).
int play_in_window(const window::WindowOptions& options,
                   const std::string& file, bool hand_over, std::ostream& out,
                   std::ostream& err);

}  // namespace app
