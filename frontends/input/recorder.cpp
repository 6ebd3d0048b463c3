// The replay script of a window session, line by line.
#include "frontends/input/recorder.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace window {

Recorder::Recorder(std::ostream& out) : out_(out) {
  out_ << "# handrail session recorded in the window\n";
  out_.flush();
}

void Recorder::begin_batch(std::int64_t check) {
  // passes N lets checks batch..batch+N-1 run; the runner reads again at
  // check batch+N, which is this one.
  if (check > batch_check_) {
    write_passes(check - batch_check_);
    batch_check_ = check;
  }
}

// A line grants at most MAX_PASSES_PER_LINE; more take several lines, which
// the runner reads at checks where nothing else happens.
void Recorder::write_passes(std::int64_t passes) {
  while (passes > 0) {
    const std::int64_t line = std::min(passes, MAX_PASSES_PER_LINE);
    out_ << "passes " << line << '\n';
    passes -= line;
  }
}

void Recorder::finish_line() { out_.flush(); }

void Recorder::mouse(std::int64_t check, int x, int y, int buttons) {
  begin_batch(check);
  out_ << "mouse " << x << ' ' << y << ' ' << buttons << '\n';
  finish_line();
}

void Recorder::key(std::int64_t check, std::uint16_t code) {
  begin_batch(check);
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
  out_ << "key " << text << '\n';
  finish_line();
}

void Recorder::ended(std::int64_t checks_answered) {
  // The last batch's check and every pass after it, the last one included:
  // the program leaves during that pass and is never asked again.
  if (checks_answered >= batch_check_) {
    write_passes(checks_answered - batch_check_ + 1);
  }
  out_ << "# the program ended after " << checks_answered << " passes\n";
  out_.flush();
}

}  // namespace window
