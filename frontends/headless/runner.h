// The headless runner: a replay script drives the program with no window.
#pragma once

#include <functional>
#include <iosfwd>
#include <string_view>

namespace headless {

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

}  // namespace headless
