// The one way into the program: the machine powered on, the program's
// globals as a fresh start leaves them, the front end attached for the run.
#pragma once

#include "pc/front_end.h"

namespace harness {

// Powers on the PC, gives front_end its at_power_on, resets the program's
// globals, attaches front_end and runs the program's main until it returns;
// front_end gets a turn at every check for a key. The front end is detached
// afterwards, also when one of its turns throws to leave the run early (a step
// back in time does). Every call is a fresh run from power-on.
void run_program(pc::FrontEnd& front_end);

}  // namespace harness
