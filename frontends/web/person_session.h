// A person's session on the page, from power-on to the program's end. Going
// back in time leaves the program, which starts again from power-on and is
// fed the session's own input up to the pass asked for.
#pragma once

#include "frontends/web/web_front_end.h"

namespace web {

void run_person_session(WebFrontEnd& front_end);

}  // namespace web
