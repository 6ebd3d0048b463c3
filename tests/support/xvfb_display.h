// An Xvfb server of a test's own: the server picks a display number no
// other server holds (tests side by side never share one, or one's keys
// would reach the other's window) and says which once it takes
// connections; DISPLAY is set to it then.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

namespace test_support {

class XvfbDisplay {
 public:
  // Starts Xvfb with one screen of this size ("1024x768x24") and waits
  // until it accepts connections.
  explicit XvfbDisplay(const std::string& screen);
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Empty when the server answers; else why there is none (a reason to skip).
  const std::string& trouble() const { return trouble_; }
  const std::string& name() const { return name_; }  // ":3", say

  // xdotool, import and the like on this display: the command with DISPLAY
  // set in front.
  std::string on_display(const std::string& command) const;
  // Sends the server a signal (SIGSTOP holds it, SIGCONT lets it go on).
  void signal_server(int number) { server_->signal(number); }

 private:
  std::string name_;
  std::string log_;
  std::string trouble_;
  std::unique_ptr<ChildProcess> server_;
};

}  // namespace test_support
