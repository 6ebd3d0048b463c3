// Starting a test's own Xvfb.
#include "support/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "support/shell_command.h"

namespace test_support {
namespace {

// A limit that only tells a broken set-up from a slow one: past it the
// test is skipped with the reason, never run on a half-made display.
constexpr auto SERVER_LIMIT = std::chrono::seconds(60);

// The server's one line on its -displayfd pipe ("3\n"), written once it
// accepts connections; empty when it ended, or said nothing in time.
std::string display_number_from(int pipe_end) {
  std::string number;
  const auto end = std::chrono::steady_clock::now() + SERVER_LIMIT;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd ready{pipe_end, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return {};
    char c = 0;
    const ssize_t got = ::read(pipe_end, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return {};  // the server ended before it was ready
    if (c == '\n') return number;
    if (c < '0' || c > '9') return {};
    number += c;
  }
}

std::string log_path() {
  static std::atomic<int> servers{0};
  return (std::filesystem::temp_directory_path() /
          ("handrail-xvfb-" + std::to_string(::getpid()) + "-" +
           std::to_string(servers++) + ".log"))
      .string();
}

}  // namespace

XvfbDisplay::XvfbDisplay(const std::string& screen) {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!have(tool)) {
      trouble_ = std::string(tool) + " is not installed";
      return;
    }
  }
  int answer[2] = {-1, -1};
  if (::pipe2(answer, O_CLOEXEC) != 0) {
    trouble_ = "no pipe for Xvfb's answer";
    return;
  }
  log_ = log_path();
  server_ = std::make_unique<ChildProcess>(
      // -displayfd: the server takes the first display number no other
      // server holds, and writes it here once it accepts connections.
      // -noreset: an X server resets itself when its last client leaves,
      // and while it does it refuses connections; the test's own probes
      // come and go, and the program must never meet such a moment.
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(answer[1]),
                               "-screen", "0", screen, "-nolisten", "tcp",
                               "-noreset"},
      log_, answer[1]);
  ::close(answer[1]);  // the server's end: closed there too when it ends
  const std::string number = display_number_from(answer[0]);
  ::close(answer[0]);
  if (number.empty() || !server_->running()) {
    trouble_ = "no X server could be started (Xvfb -displayfd)";
    return;
  }
  name_ = ":" + number;
  ::setenv("DISPLAY", name_.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
  server_.reset();
  if (!log_.empty()) std::filesystem::remove(log_);
}

std::string XvfbDisplay::on_display(const std::string& command) const {
  return "DISPLAY=" + name_ + " " + command;
}

}  // namespace test_support
