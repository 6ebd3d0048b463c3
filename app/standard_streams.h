// Standard input, output and error as handrail uses them: never silently
// lost, and never mistaken for a file the process opens itself.
#pragma once

#include "tools/files/fd_line_writer.h"

namespace app {

// A descriptor 0, 1 or 2 that the process was started without gets
// /dev/null opened the wrong way round in its place: using it still fails
// as a closed one does, but no file opened later (a recording) can take
// its number and receive what was meant for the standard stream.
void hold_closed_standard_descriptors();

// Standard output through a checked writer, for as long as it lives.
class CheckedStandardOutput {
 public:
  // program: the name messages begin with.
  explicit CheckedStandardOutput(const char* program = "handrail");
  ~CheckedStandardOutput();
  CheckedStandardOutput(const CheckedStandardOutput&) = delete;
  CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

  // Writes what is left. When anything failed to reach standard output,
  // says so on standard error and returns EXIT_OUTPUT_LOST; otherwise (or
  // when nothing was run at all) the status as given.
  int finish(int status);

 private:
  const char* program_;
  files::FdLineWriter writer_;
  std::streambuf* previous_;
};

}  // namespace app
