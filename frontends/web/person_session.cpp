// The person's session, run again from power-on at each step back.
#include "frontends/web/person_session.h"

#include <cstdint>
#include <utility>

#include "harness/run_program.h"
#include "pc/front_end.h"

namespace web {

void run_person_session(WebFrontEnd& front_end,
                        std::vector<replay::Command> lead_in) {
  front_end.begin_session(WebFrontEnd::Input::person);
  if (!lead_in.empty()) front_end.lead_in(std::move(lead_in));
  while (true) {
    harness::run_program(front_end);
    const std::int64_t back_to = front_end.program_ended();
    if (back_to == 0) return;
    front_end.run_again_to(back_to);
  }
}

}  // namespace web
