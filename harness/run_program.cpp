// The boot sequence.
#include "harness/run_program.h"

#include "shell/program.h"

namespace harness {
namespace {

// Detaches the front end however the run ends.
class Attached {
 public:
  explicit Attached(pc::FrontEnd& front_end) {
    pc::attach_front_end(&front_end);
  }
  ~Attached() { pc::attach_front_end(nullptr); }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;
};

}  // namespace

void run_program(pc::FrontEnd& front_end) {
  pc::power_on();
  front_end.at_power_on();
  handrail::reset_program_globals();
  const Attached attached(front_end);
  handrail::main();
}

}  // namespace harness
