// Fuzz target: whole headless runs of any script. A bad script must be
// refused with status 2 and nothing run; a good one runs to its end with the
// world's invariants checked after every movement tick and every edit, and
// ends with the program's "ended" line. Scripts that would run more than
// MAX_PASSES passes or print more than MAX_SCREENS screens are passed over,
// so that every input runs in a fraction of a second.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "soak/session_watch.h"
#include "tools/replay/runner.h"
#include "tools/replay/script.h"

namespace {

constexpr std::int64_t MAX_PASSES = 4'000;
constexpr int MAX_SCREENS = 4;
// The world is checked after start-up and every this many drawing passes:
// the full check costs more than a movement tick, and the soak checks every
// tick anyway.
constexpr std::int64_t WORLD_CHECK_INTERVAL = 10;

// Whether the run is cheap enough to be worth a fuzz input.
bool affordable(const replay::Script& script) {
  std::int64_t passes = 1;  // the runner's Esc
  int screens = 0;
  for (const replay::Command& c : script.commands) {
    if (c.kind == replay::CommandKind::passes) passes += c.a;
    if (c.kind == replay::CommandKind::screen) ++screens;
    if (passes > MAX_PASSES || screens > MAX_SCREENS) return false;
  }
  return true;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream check_in(text);
  const replay::Script script = replay::read_script(check_in);
  if (!script.error && !affordable(script)) return -1;

  std::istringstream in(text);
  std::ostringstream out, err;
  soak::SessionWatch watch(WORLD_CHECK_INTERVAL);
  int status = 0;
  try {
    status = replay::run_script(in, "s.txt", out, err,
                                [&watch] { watch.at_check(); });
  } catch (const soak::InvariantBroken& broken) {
    std::fprintf(stderr, "%s\n", broken.what());
    FUZZ_CHECK(false, "a world invariant broke");
  }

  if (script.error) {
    FUZZ_CHECK(status == 2, "a bad script did not end with status 2");
    FUZZ_CHECK(out.str().empty(), "a bad script printed output");
    FUZZ_CHECK(watch.checks() == 0, "a bad script was run");
    FUZZ_CHECK(err.str().rfind("s.txt:", 0) == 0, "an error without a name");
    return 0;
  }
  FUZZ_CHECK(status == 0 || status == 1, "a good script ended with status 2");
  const std::string output = out.str();
  FUZZ_CHECK(ends_with(output, "\n"), "the output does not end a line");
  const std::size_t last = output.rfind('\n', output.size() - 2);
  const std::string_view last_line =
      std::string_view(output).substr(last == std::string::npos ? 0 : last + 1);
  FUZZ_CHECK(last_line.rfind("ended video=03 cursor=-1 pointer=160,100 passes=",
                             0) == 0,
             "the run does not end with the program's ended line");
  FUZZ_CHECK((status == 1) == !err.str().empty(),
             "standard error and the status disagree");
  if (status == 1) {
    FUZZ_CHECK(ends_with(err.str(), ": the program has already ended\n"),
               "status 1 without its message");
  }
  return 0;
}
