// A program the window tests start beside themselves: Xvfb, xdotool, the
// built handrail. It runs in its own process group with its output in a log
// file, and is ended when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts argv[0] (looked up on PATH) with stdout and stderr going to log.
  // In a sanitizer build the child's leak checking is off: the window's
  // system libraries (D-Bus, a GL driver loaded and unloaded at run time)
  // leave allocations the checker reports and cannot even name; our own
  // code's leaks are checked by the other tests.
  // kept_fd, when given, stays open in the child under its own number (a
  // pipe the child answers on, say); every other descriptor is the parent's
  // to close on exec.
  ChildProcess(std::vector<std::string> argv, const std::string& log,
               int kept_fd = -1);
  // stop(), so an X server removes its lock file and socket.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit status (128 + N for signal N) once it has exited within the
  // time (a limit of 0 only looks), or nullopt.
  std::optional<int> wait_for_exit(std::chrono::milliseconds limit);
  bool running();
  void signal(int number);
  // Asks it to end with SIGTERM, and kills it if it has not within five
  // seconds.
  void stop();

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  std::optional<int> status_;  // once exited and reaped
};
