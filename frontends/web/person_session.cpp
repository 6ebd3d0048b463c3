// The person's session, run again from power-on at each step back.
#include "frontends/web/person_session.h"

#include <cstdint>

#include "pc/machine.h"
#include "shell/program.h"

namespace web {

void run_person_session(WebFrontEnd& front_end) {
  pc::power_on();
  handrail::reset_program_globals();
  front_end.begin_session(WebFrontEnd::Input::person);
  while (true) {
    pc::attach_front_end(&front_end);
    handrail::main();
    pc::attach_front_end(nullptr);
    const std::int64_t back_to = front_end.program_ended();
    if (back_to == 0) return;
    pc::power_on();
    handrail::reset_program_globals();
    front_end.run_again_to(back_to);
  }
}

}  // namespace web
