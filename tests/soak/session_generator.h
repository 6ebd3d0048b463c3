// Long random sessions as replay scripts: wall strokes and erasures, every
// button combination, mode switches with assorted keys, typed-ahead and
// overflowing key batches, held and released retargets, goals on walls, on
// agents and inside closed boxes. The same seed gives the same script.
#pragma once

#include <cstdint>
#include <string>

namespace soak {

struct GeneratedSession {
  std::string script;
  // Movement ticks the script runs, as the key buffer and mode loop work:
  // one key taken per pass, zero-code entries skipped, 15 keys at most.
  std::int64_t ticks = 0;
};

// A session that runs at least `ticks` movement ticks (a few more, as the
// last action finishes), then leaves the end to the runner's Esc.
GeneratedSession generate_session(std::uint64_t seed, std::int64_t ticks);

}  // namespace soak
