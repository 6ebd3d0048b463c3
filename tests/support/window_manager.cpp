// Starting a window manager and waiting for it to be ready.
#include "support/window_manager.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "support/shell_command.h"
#include "support/window_session.h"
#include "support/x_client.h"

namespace test_support {

// Runs the first installed manager as a child process on the given display and polls until that
// manager both names its check window and maps a probe window. Each early return leaves the reason
// in trouble_ and no child behind, so an empty trouble_ means the wait succeeded. The destructor
// ends the child before deleting its log.
WindowManager::WindowManager(const XvfbDisplay& display) {
  if (!display.trouble().empty()) {
    trouble_ = display.trouble();
    return;
  }
  for (const char* candidate : {"openbox", "icewm", "xfwm4"}) {
    if (have(candidate)) {
      name_ = candidate;
      break;
    }
  }
  if (name_.empty()) {
    trouble_ =
        "no window manager is installed (openbox, icewm or xfwm4; "
        "scripts/debian-packages.txt lists openbox)";
    return;
  }
  log_ = (std::filesystem::temp_directory_path() /
          ("handrail-wm-" + std::to_string(::getpid()) + "-" + name_ + ".log"))
             .string();
  // env sets DISPLAY for the child alone, then becomes the manager, so manager_ holds the
  // manager's own process.
  manager_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"env", "DISPLAY=" + display.name(), name_},
      log_);
  const auto end = std::chrono::steady_clock::now() + PROGRESS_LIMIT;
  // Ready once it has named its check window and maps a window of ours.
  while (!x_client::window_manager_running(display.name()) ||
         !x_client::window_manager_maps_windows(display.name(), 500)) {
    if (!manager_->running() || std::chrono::steady_clock::now() >= end) {
      trouble_ = name_ + " did not start: " + read_file(log_);
      manager_.reset();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

WindowManager::~WindowManager() {
  manager_.reset();
  // log_ stays empty when the constructor gave up before choosing a manager.
  if (!log_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(log_, ignored);
  }
}

}  // namespace test_support
