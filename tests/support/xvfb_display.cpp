// Starting a test's own Xvfb.
#include "support/xvfb_display.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/display_claim.h"
#include "support/shell_command.h"
#include "support/x_client.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

// Limits that only tell a broken set-up from a slow one: past them the
// test is skipped with the reason, never run on a half-made display.
constexpr auto CLAIM_LIMIT = 5min;
constexpr auto SERVER_LIMIT = 60s;
constexpr auto POLL = 20ms;

}  // namespace

XvfbDisplay::XvfbDisplay(int first, int last, const std::string& screen) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!have(tool)) {
      trouble_ = std::string(tool) + " is not installed";
      return;
    }
  }
  const auto give_up = std::chrono::steady_clock::now() + CLAIM_LIMIT;
  while (claim_ < 0 && std::chrono::steady_clock::now() < give_up) {
    for (int n = first; n <= last && claim_ < 0; ++n) {
      claim_ = claim_display(n);
      if (claim_ >= 0) name_ = ":" + std::to_string(n);
    }
    if (claim_ < 0) std::this_thread::sleep_for(POLL);  // others hold them
  }
  if (claim_ < 0) {
    trouble_ = "no free X display in :" + std::to_string(first) +
               "..:" + std::to_string(last);
    return;
  }
  log_ = (std::filesystem::temp_directory_path() /
          ("handrail-xvfb-" + std::to_string(::getpid()) + "-" +
           name_.substr(1) + ".log"))
             .string();
  server_ = std::make_unique<ChildProcess>(
      // -noreset: an X server resets itself when its last client leaves,
      // and while it does it refuses connections; the test's own probes
      // come and go, and the program must never meet such a moment.
      std::vector<std::string>{"Xvfb", name_, "-screen", "0", screen,
                               "-nolisten", "tcp", "-noreset"},
      log_);
  // Ours answers, not some other server that took the number meanwhile.
  const auto end = std::chrono::steady_clock::now() + SERVER_LIMIT;
  while (std::chrono::steady_clock::now() < end && server_->running()) {
    if (x_client::display_answers(name_) && server_->running()) {
      ::setenv("DISPLAY", name_.c_str(), 1);
      return;
    }
    std::this_thread::sleep_for(POLL);
  }
  trouble_ = "no X server could be started (Xvfb " + name_ + ")";
}

XvfbDisplay::~XvfbDisplay() {
  server_.reset();  // the server goes before its number's lock
  if (!log_.empty()) std::filesystem::remove(log_);
  if (claim_ >= 0) ::close(claim_);
}

std::string XvfbDisplay::on_display(const std::string& command) const {
  return "DISPLAY=" + name_ + " " + command;
}

}  // namespace test_support
