// What handrail's exit status says, for every front end alike.
#pragma once

#include "tools/files/output_file.h"

namespace replay {

constexpr int EXIT_ENDED = 0;            // the program ended normally
constexpr int EXIT_LINES_AFTER_END = 1;  // the script went on after the end
constexpr int EXIT_BAD_INPUT = 2;        // bad command line, script or file
// An output could not be written in full: standard output, or a recording
// (which then holds whole lines up to the pass its message names).
constexpr int EXIT_OUTPUT_LOST = 3;
// The window closed, the program did not end in time, the process was
// ended by force.
constexpr int EXIT_FORCED = 4;

// An output that could not be claimed: refused by the rules (it exists, it
// is an input; nothing is run) or by the system, which is an output lost.
constexpr int status_of(files::Fault fault) {
  return fault == files::Fault::refused ? EXIT_BAD_INPUT : EXIT_OUTPUT_LOST;
}

}  // namespace replay
