// A script named on the command line: a file, or '-' for standard input.
// --headless and --play read it alike, with the same reader and limits.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "tools/replay/script.h"

namespace replay {

// The name messages give the script: its path, or "<stdin>" for '-'.
std::string script_name(const std::string& path);

// Opens, reads and checks the whole script. On any failure (a file that
// cannot be opened or read, a bad line) reports it on err and returns
// nullopt; the exit status is then EXIT_BAD_INPUT.
// Messages begin with program.
std::optional<Script> load_script_file(const std::string& path,
                                       std::ostream& err,
                                       const char* program = "handrail");

}  // namespace replay
