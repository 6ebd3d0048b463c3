// A light window manager on a test's Xvfb, for the tests that need the
// window to be managed as on a desktop: framed, moved and resized by
// someone else. The first of openbox, icewm and xfwm4 that is installed.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"
#include "support/xvfb_display.h"

namespace test_support {

class WindowManager {
 public:
  // Starts the manager on the display and waits until it has taken the
  // screen (x_client::window_manager_running).
  explicit WindowManager(const XvfbDisplay& display);
  // Stops the manager and removes its log: a test leaves nothing behind.
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Empty when a manager runs; else why none does (a reason to skip).
  const std::string& trouble() const { return trouble_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::string log_;
  std::string trouble_;
  std::unique_ptr<ChildProcess> manager_;
};

}  // namespace test_support
