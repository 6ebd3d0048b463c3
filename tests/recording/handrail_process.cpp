// Starting and watching the built handrail.
#include "handrail_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

// Starts a program with fork and execve and keeps its exit result in status_. A thread drains the
// standard error pipe into err_ under err_mutex_, so the child cannot stall on a full pipe while a
// test waits. wait_until and wait_for_exit both reap the child and fill status_; once it is set,
// no method waits for or signals that pid again, since the system may reuse it.
HandrailProcess::HandrailProcess(const HandrailLaunch& launch) {
  // Everything the child needs is made before the fork: after it, in a
  // process with threads, only calls safe in a signal handler are.
  std::vector<std::string> argv = launch.args;
  argv.insert(argv.begin(),
              launch.binary.empty() ? HANDRAIL_BINARY : launch.binary);
  std::vector<std::string> environment = launch.environment;
  // The dummy video driver's leftovers are no leak of ours.
  const char* asan = std::getenv("ASAN_OPTIONS");
  environment.push_back(
      "ASAN_OPTIONS=" + std::string(asan != nullptr ? asan : "") +
      ":detect_leaks=0");
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view text = *variable;
    const std::string_view name = text.substr(0, text.find('='));
    const bool replaced = std::any_of(
        environment.begin(), environment.end(), [&](const std::string& given) {
          // The "=" makes the whole name match: a given PATH_X=1 does not hide an inherited PATH.
          return given.starts_with(std::string(name) + "=");
        });
    if (!replaced) environment.emplace_back(text);
  }
  // These pointers reach into argv and environment, so neither vector may change before execve.
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const char* out =
      launch.out_file.empty() ? "/dev/null" : launch.out_file.c_str();

  int err_pipe[2];
  // Close-on-exec drops both pipe ends in the new program; the dup2 copy on standard error lacks
  // the flag and stays open.
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    const int out_fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out_fd >= 0) ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    // An ignored signal stays ignored across execve, so a write past the limit fails with EFBIG
    // instead of killing the program.
    if (launch.file_size_limit) {
      const rlimit limit{*launch.file_size_limit, *launch.file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_IGN);
    }
    if (launch.memory_limit) {
      const rlimit limit{*launch.memory_limit, *launch.memory_limit};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(err_pipe[1]);
  err_reader_ = std::thread([this, from = err_pipe[0]] {
    char chunk[4096];
    ssize_t got = 0;
    while ((got = ::read(from, chunk, sizeof chunk)) > 0) {
      // Locked for the append alone, so err() never waits behind a blocked read.
      const std::lock_guard<std::mutex> lock(err_mutex_);
      err_.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(from);
  });
}

HandrailProcess::~HandrailProcess() {
  // The kill comes before the join because the reader ends only when the pipe's write end is
  // closed.
  if (!status_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (err_reader_.joinable()) err_reader_.join();
}

std::string HandrailProcess::err() {
  const std::lock_guard<std::mutex> lock(err_mutex_);
  return err_;
}

bool HandrailProcess::wait_until(const std::function<bool()>& done) {
  while (!done()) {
    int status = 0;
    if (!status_ && ::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ =
          WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Asked once more, as the program may have met the condition just before exiting.
    if (status_) return done();
    // A poll of the program's own progress, not a wait for it to get there.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void HandrailProcess::signal(int number) {
  if (!status_) ::kill(pid_, number);
}

int HandrailProcess::wait_for_exit() {
  if (!status_) {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // Exit code 3 gives 3; death by SIGKILL (9) gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  if (err_reader_.joinable()) err_reader_.join();  // all it wrote is in
  return *status_;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
