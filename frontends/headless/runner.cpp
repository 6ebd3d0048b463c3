// Placeholder until the runner lands.
#include "frontends/headless/runner.h"

namespace headless {
int run_script(std::istream&, std::string_view, std::ostream&, std::ostream&) { return 2; }
}  // namespace headless
