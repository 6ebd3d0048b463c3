// Shell commands for the window tests.
#include "support/shell_command.h"

#include <sys/wait.h>

#include <cstdio>

// Runs a command through popen and gathers its output and exit status; have uses the same path and
// looks only at the status.
Output shell(const std::string& command) {
  Output output;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    output.text.append(buffer, n);
  }
  // The output has been read to its end by now; pclose waits for the command, which could
  // otherwise block on a full pipe.
  const int status = ::pclose(pipe);
  output.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

bool have(const char* tool) {
  return shell(std::string("command -v ") + tool + " >/dev/null 2>&1").status ==
         0;
}
