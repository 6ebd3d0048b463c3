// The replay script of a window session, line by line.
#include "frontends/input/recorder.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace input {

Recorder::Recorder(std::ostream& out, std::string_view where) : out_(out) {
  out_ << "# handrail session recorded in " << where << '\n';
  finish_line(1);
}

void Recorder::on_stop(StopHandler handler) {
  on_stop_ = std::move(handler);
  if (stopped_at_ && on_stop_) on_stop_(*stopped_at_);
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

// The last batch's check and every pass after it up to check, that one
// included: the program is never asked again.
void Recorder::write_passes_through(std::int64_t check) {
  if (check >= batch_check_) write_passes(check - batch_check_ + 1);
}

void Recorder::finish_line(std::int64_t check) {
  out_.flush();
  if (out_.good() || stopped_at_) return;
  stopped_at_ = check;
  if (on_stop_) on_stop_(check);
}

void Recorder::mouse(std::int64_t check, int x, int y, int buttons) {
  if (stopped_at_) return;
  begin_batch(check);
  out_ << "mouse " << x << ' ' << y << ' ' << buttons << '\n';
  finish_line(check);
}

void Recorder::key(std::int64_t check, std::uint16_t code) {
  if (stopped_at_) return;
  begin_batch(check);
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
  out_ << "key " << text << '\n';
  finish_line(check);
}

void Recorder::ended(std::int64_t checks_answered) {
  if (stopped_at_) return;
  write_passes_through(checks_answered);
  out_ << "# the program ended after " << checks_answered << " passes\n";
  finish_line(checks_answered);
}

void Recorder::forced(std::int64_t check) {
  if (stopped_at_) return;
  write_passes_through(check);
  out_ << "# the window was closed and the program had not ended after "
       << check << " passes; the recording ends here, by force\n";
  finish_line(check);
}

}  // namespace input
