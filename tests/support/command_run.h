// A command run through the shell, as a user runs a built program: its exit
// status and what it wrote to standard output and standard error.
#pragma once

#include <string>

#include "support/scratch_dir.h"

namespace test_support {

struct CommandOutcome {
  int status;
  std::string out;
  std::string err;
};

// Runs command (quoted for the shell already) with its two outputs caught in
// files of dir. A command that did not exit of itself fails the test.
CommandOutcome run_command(const std::string& command, const ScratchDir& dir);

// The whole of a file, or "" when there is none.
std::string file_text(const std::string& path);

}  // namespace test_support
