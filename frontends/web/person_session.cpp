// The person's session, run again from power-on at each step back.
#include "frontends/web/person_session.h"

#include <cstdint>

#include "harness/run_program.h"
#include "pc/front_end.h"

namespace web {

void run_person_session(WebFrontEnd& front_end) {
  front_end.begin_session(WebFrontEnd::Input::person);
  while (true) {
    harness::run_program(front_end);
    const std::int64_t back_to = front_end.program_ended();
    if (back_to == 0) return;
    front_end.run_again_to(back_to);
  }
}

}  // namespace web
