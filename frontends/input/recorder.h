// Writes a session's input as a replay script while it happens: each line
// is flushed at once, so a crash or a kill loses nothing already done.
// The first write that fails stops the recording for good (a script with a
// gap in it would replay another session); whoever asked hears of it.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace input {

constexpr std::int64_t MAX_PASSES_PER_LINE = 2'147'483'647;

// Checks are numbered as the program meets them, the first being 1. The
// front end reports, at check n and before it is answered, every change it
// makes to the machine's input there; the recorder separates the changes of
// different checks by "passes" lines. A replay then reads each batch at the
// very check the window made it, as the runner reads a script.
class Recorder {
 public:
  // Called once, with the pass at which a write failed.
  using StopHandler = std::function<void(std::int64_t pass)>;

  // where: the front end the session was recorded in, for the header.
  explicit Recorder(std::ostream& out, std::string_view where = "the window");

  // The physical mouse is now over screen pixel (x, y) with these buttons.
  void mouse(std::int64_t check, int x, int y, int buttons);
  // A keystroke typed into the buffer (whether or not it found room).
  void key(std::int64_t check, std::uint16_t code);
  // The program ended during pass checks_answered: the passes up to it.
  void ended(std::int64_t checks_answered);
  // The passes a copy of the recording taken now still needs, in "passes"
  // lines, to replay to this check (where the replay's end types Esc).
  std::int64_t passes_until(std::int64_t check) const {
    return check > batch_check_ ? check - batch_check_ : 0;
  }
  // The program was still in pass check when the process had to end
  // without it: the passes up to it, and a comment saying so.
  void forced(std::int64_t check);

  // The pass at which a write failed; nullopt while all went out.
  std::optional<std::int64_t> stopped_at() const { return stopped_at_; }
  void on_stop(StopHandler handler);

 private:
  void begin_batch(std::int64_t check);
  void finish_line(std::int64_t check);
  void write_passes(std::int64_t passes);
  void write_passes_through(std::int64_t check);

  std::ostream& out_;
  std::int64_t batch_check_ = 1;  // the runner reads first at check 1
  std::optional<std::int64_t> stopped_at_;
  StopHandler on_stop_;
};

}  // namespace input
