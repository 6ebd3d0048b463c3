// An Xvfb server of a test's own: a display number claimed from a range
// (tests side by side never share a server, or one's keys would reach the
// other's window), the server started, and DISPLAY set once it answers.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

namespace test_support {

class XvfbDisplay {
 public:
  // Claims a number in first..last, waiting while other tests hold them
  // all, and starts Xvfb on it with one screen of this size ("1024x768x24").
  XvfbDisplay(int first, int last, const std::string& screen);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Empty when the server answers; else why there is none (a reason to skip).
  const std::string& trouble() const { return trouble_; }
  const std::string& name() const { return name_; }  // ":61", say

  // xdotool, import and the like on this display: the command with DISPLAY
  // set in front.
  std::string on_display(const std::string& command) const;
  // Sends the server a signal (SIGSTOP holds it, SIGCONT lets it go on).
  void signal_server(int number) { server_->signal(number); }

 private:
  std::string name_;
  std::string log_;
  std::string trouble_;
  int claim_ = -1;  // the lock on the number
  std::unique_ptr<ChildProcess> server_;
};

}  // namespace test_support
