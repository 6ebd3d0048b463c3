// The built program in its window on a test's Xvfb, watched through what it
// shows: the title (its mode, and with HANDRAIL_TITLE_PASSES its pass count)
// and the recording it writes. Every wait here waits on the program's own
// progress; the limits only tell a stuck program from a slow one.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/xvfb_display.h"

namespace test_support {

// Past this, a program that shows no progress is taken to be stuck.
constexpr auto PROGRESS_LIMIT = std::chrono::seconds(60);

std::string read_file(const std::string& path);
std::vector<std::string> lines_of(const std::string& text);

// The pass count a title shows ("... [pass N]"), or -1.
std::int64_t passes_in_title(const std::string& title);

class WindowSession {
 public:
  // Starts handrail with these arguments (--record FILE among them, if the
  // test watches a recording), its output in a log of its own; through the
  // launcher's command when there is one (a shell that limits it, say),
  // which gets the program and its arguments after its own.
  WindowSession(const XvfbDisplay& display, std::vector<std::string> arguments,
                const std::string& log, std::vector<std::string> launcher = {});
  ~WindowSession();

  // Waits for the window to show and the program to reach the mode the
  // title names ("edit mode"; for --play whatever comes first). False, with
  // the log in failure(), when it did not.
  bool wait_until_shown(const std::string& title_part = "edit mode");

  unsigned long window() const { return window_; }
  std::string id() const { return std::to_string(window_); }
  ChildProcess& process() { return *process_; }
  std::string title();
  std::string log() const { return read_file(log_); }

  // Waits until the title satisfies the test; returns it (or nullopt).
  std::optional<std::string> wait_for_title(
      const std::function<bool(const std::string&)>& wanted);
  bool wait_for_title_part(const std::string& part);
  // Waits until the program has run this many passes in all, or more.
  bool wait_for_passes(std::int64_t passes);
  // The pass count now, and waits for `more` passes after it.
  bool wait_for_more_passes(std::int64_t more);
  // Waits until the window no longer exists on the display, at most this
  // long; false when it still does.
  bool wait_until_gone(std::chrono::milliseconds limit);
  // Waits until the file (the recording) satisfies the test.
  bool wait_for_file(const std::string& path,
                     const std::function<bool(const std::string&)>& wanted);

  // xdotool on the display, %w standing for the window's id. On failure
  // its error output is kept in failure().
  bool xdotool(std::string arguments);
  // What went wrong last: xdotool's complaint, or the last title seen by a
  // wait that gave up, with the program's log.
  std::string failure();

 private:
  const XvfbDisplay& display_;
  std::string log_;
  std::unique_ptr<ChildProcess> process_;
  unsigned long window_ = 0;
  std::string last_title_;
  std::string xdotool_error_;
};

}  // namespace test_support
