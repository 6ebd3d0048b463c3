// Watching the program's window on Xvfb.
#include "support/window_session.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "support/shell_command.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

// Starts the program as a child process and follows it from outside, by polling its window title
// and its recording. wait_until_shown has to come first, since it finds the window id that title,
// wait_until_gone and xdotool put in their commands. The waits for passes go through
// wait_for_title, which ends at PROGRESS_LIMIT or once the program exits. title and xdotool leave
// behind the last title and the last error, and failure puts them into words with the log.
constexpr auto POLL = 2ms;  // between two looks at the program

bool before_limit(std::chrono::steady_clock::time_point end) {
  return std::chrono::steady_clock::now() < end;
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::int64_t passes_in_title(const std::string& title) {
  // The last "[pass " in the title counts, and the 6 below skips its length. From "edit mode [pass
  // 42]" strtoll reads 42 and stops at the bracket.
  const std::size_t at = title.rfind("[pass ");
  if (at == std::string::npos) return -1;
  return std::strtoll(title.c_str() + at + 6, nullptr, 10);
}

WindowSession::WindowSession(const XvfbDisplay& display,
                             std::vector<std::string> arguments,
                             const std::string& log,
                             std::vector<std::string> launcher)
    : display_(display), log_(log) {
  ::setenv("HANDRAIL_TITLE_PASSES", "1", 1);
  // Both inserts go to the front, so the later one ends up first: launcher {"a", "b"} and argument
  // "c" give a, b, the program, c. An empty launcher inserts nothing.
  arguments.insert(arguments.begin(), HANDRAIL_BINARY);
  arguments.insert(arguments.begin(), launcher.begin(), launcher.end());
  process_ = std::make_unique<ChildProcess>(std::move(arguments), log_);
}

WindowSession::~WindowSession() {
  process_.reset();
  std::remove(log_.c_str());
}

bool WindowSession::wait_until_shown(const std::string& title_part) {
  const auto end = std::chrono::steady_clock::now() + PROGRESS_LIMIT;
  while (before_limit(end) && process_->running()) {
    // Viewable only: SDL makes the window once without its renderer and
    // again with it, and a press before it shows goes nowhere. A window
    // found a moment before SDL replaced it has no title to read: look again.
    const Output found = shell(display_.on_display(
        "xdotool search --onlyvisible --name '^handrail' 2>/dev/null"));
    // stoul throws on text without a number, so status and text are checked first. It stops at the
    // line end, so of several windows found the first is taken; 0 means none yet.
    window_ =
        found.status == 0 && !found.text.empty() ? std::stoul(found.text) : 0;
    if (window_ != 0 && title().find(title_part) != std::string::npos) {
      return true;
    }
    std::this_thread::sleep_for(POLL);
  }
  return false;
}

std::string WindowSession::title() {
  Output out = shell(
      display_.on_display("xdotool getwindowname " + id() + " 2>/dev/null"));
  if (!out.text.empty() && out.text.back() == '\n') out.text.pop_back();
  if (out.status != 0) return std::string();
  // Set only after a successful read, so failure() can still show the last title once the window
  // has gone.
  last_title_ = out.text;
  return out.text;
}

std::string WindowSession::failure() {
  // A wait of zero only asks whether the program has already ended.
  const std::optional<int> status =
      process_->wait_for_exit(std::chrono::milliseconds(0));
  const std::string state =
      status ? "exited with status " + std::to_string(*status) : "running";
  return "the program " + state + ", window " + id() + ", last title '" +
         last_title_ + "'" +
         (xdotool_error_.empty() ? "" : ", xdotool " + xdotool_error_) +
         "\nthe program's log:\n" + log();
}

std::optional<std::string> WindowSession::wait_for_title(
    const std::function<bool(const std::string&)>& wanted) {
  const auto end = std::chrono::steady_clock::now() + PROGRESS_LIMIT;
  while (before_limit(end) && process_->running()) {
    const std::string now = title();
    if (wanted(now)) return now;
    std::this_thread::sleep_for(POLL);
  }
  return std::nullopt;
}

bool WindowSession::wait_for_title_part(const std::string& part) {
  return wait_for_title([&](const std::string& t) {
           return t.find(part) != std::string::npos;
         })
      .has_value();
}

bool WindowSession::wait_for_passes(std::int64_t passes) {
  return wait_for_title(
             [&](const std::string& t) { return passes_in_title(t) >= passes; })
      .has_value();
}

bool WindowSession::wait_for_more_passes(std::int64_t more) {
  const std::int64_t now = passes_in_title(title());
  // A title without a count gives -1 and is refused; adding to it would wait for a total that
  // means nothing. At pass 10 with 5 more, the wait is for 15 or beyond.
  return now >= 0 && wait_for_passes(now + more);
}

bool WindowSession::wait_until_gone(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    const Output there = shell(
        display_.on_display("xdotool getwindowname " + id() + " 2>/dev/null"));
    if (there.status != 0) return true;
    // The limit is tested after the look, so even a limit of zero looks at the window once.
    if (!before_limit(end)) return false;
    std::this_thread::sleep_for(POLL);
  }
}

bool WindowSession::wait_for_file(
    const std::string& path,
    const std::function<bool(const std::string&)>& wanted) {
  const auto end = std::chrono::steady_clock::now() + PROGRESS_LIMIT;
  while (before_limit(end)) {
    if (wanted(read_file(path))) return true;
    // The program may have written its last lines between the read above and its exit, so the file
    // is read once more now that it can no longer grow by the program's hand.
    if (!process_->running()) return wanted(read_file(path));
    std::this_thread::sleep_for(POLL);
  }
  return false;
}

bool WindowSession::xdotool(std::string arguments) {
  // The search goes on from the id just put in. An id is digits only, so it never brings in
  // another %w and the loop ends.
  for (std::size_t at = arguments.find("%w"); at != std::string::npos;
       at = arguments.find("%w", at)) {
    arguments.replace(at, 2, id());
  }
  const Output out =
      shell(display_.on_display("xdotool " + arguments + " 2>&1"));
  if (out.status != 0) xdotool_error_ = arguments + ": " + out.text;
  return out.status == 0;
}

}  // namespace test_support
