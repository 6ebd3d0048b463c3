// The headless runner: a replay script drives the program with no window.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "tools/replay/script.h"

namespace replay {

// Reads and checks the whole script, then runs the program from power-on to
// its end, driven by the script. Dumps and the final "ended" line go to out;
// errors go to err as "NAME:LINE: message". Returns the exit status: 0 when
// the program ended normally, 1 when lines follow its end, 2 for a bad
// script (nothing is run then).
//
// observer, when given, is called at the start of every check for a key,
// before the script's lines for that check take effect: it sees the world as
// the previous pass (or start-up) left it. For tests and tools that watch a
// run; it must not change the machine.
using CheckObserver = std::function<void()>;
int run_script(std::istream& script, std::string_view name, std::ostream& out,
               std::ostream& err, const CheckObserver& observer = {});

// The same for a script already read and checked without error.
int run_checked_script(const Script& script, std::string_view name,
                       std::ostream& out, std::ostream& err,
                       const CheckObserver& observer = {});

// The run alone, of a script already read and checked: from power-on to the
// program's end, then the "ended" line on out. Returns the line of the first
// command left unread at the end, 0 when every command was read.
std::int64_t run_commands(const std::vector<Command>& commands,
                          std::ostream& out,
                          const CheckObserver& observer = {});

// Writes "NAME:LINE: message" (line 0: "NAME: message") to err.
void report(std::ostream& err, std::string_view name, std::int64_t line,
            std::string_view message);

// Reports a script's error as run_script does. Returns true when there was one.
bool report_script_error(const Script& script, std::string_view name,
                         std::ostream& err);

}  // namespace replay
