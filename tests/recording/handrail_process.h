// The built handrail (or another built program), started by a test with its
// own arguments, environment and limits, its standard output in a file and
// its standard error caught. The test
// waits on what the program does (a file it writes, a message it gives,
// its exit), never on the clock.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct HandrailLaunch {
  std::string binary;  // "": the built handrail
  std::vector<std::string> args;
  std::vector<std::string> environment;   // NAME=VALUE, added to the test's
  std::string out_file;                   // standard output ("": /dev/null)
  std::optional<rlim_t> file_size_limit;  // with SIGXFSZ ignored
  std::optional<rlim_t> memory_limit;     // RLIMIT_AS, as ulimit -v sets
};

class HandrailProcess {
 public:
  explicit HandrailProcess(const HandrailLaunch& launch);
  ~HandrailProcess();  // kills it if it still runs
  HandrailProcess(const HandrailProcess&) = delete;
  HandrailProcess& operator=(const HandrailProcess&) = delete;

  // Waits until done() holds or the process has exited; true for the first.
  bool wait_until(const std::function<bool()>& done);
  void signal(int number);
  // Waits for the exit: the status, or 128 + N for signal N.
  int wait_for_exit();
  // What it wrote to standard error so far (through a pipe, so that no
  // file-size limit of its own cuts it).
  std::string err();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::mutex err_mutex_;
  std::string err_;
  std::thread err_reader_;
};

// A file's whole contents ("" when it does not exist).
std::string file_text(const std::string& path);
