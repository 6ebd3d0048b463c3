// Shell commands for the window tests: xdotool, import, tool lookups.
#pragma once

#include <string>

struct Output {
  int status = -1;   // the exit status, -1 when it did not exit normally
  std::string text;  // what it wrote to standard output
};

// Runs a shell command and keeps its standard output.
Output shell(const std::string& command);

// Whether a program of that name is on PATH.
bool have(const char* tool);
