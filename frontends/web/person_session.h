// A person's session on the page, from power-on to the program's end. Going
// back in time leaves the program, which starts again from power-on and is
// fed the session's own input up to the pass asked for.
#pragma once

#include <vector>

#include "frontends/web/web_front_end.h"
#include "tools/replay/script.h"

namespace web {

// lead_in: a script to play first, the person taking over where it ends
// (WebFrontEnd::lead_in); none when empty.
void run_person_session(WebFrontEnd& front_end,
                        std::vector<replay::Command> lead_in = {});

}  // namespace web
