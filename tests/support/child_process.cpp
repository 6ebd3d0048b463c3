// Child processes of the window tests.
#include "support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

// Starts a program with fork and exec and collects its exit status once. The constructor sets up
// the child's process group, output, descriptors and environment, while wait_for_exit and stop
// both poll through running. Once the child is reaped, exited_ stays true and the stored status
// answers later calls, because a process can be waited for only once.
ChildProcess::ChildProcess(std::vector<std::string> argv,
                           const std::string& log, int kept_fd) {
  pid_ = ::fork();
  // The parent leaves here, also when fork failed and pid_ is -1; the rest runs in the child.
  if (pid_ != 0) return;
  ::setpgid(0, 0);
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
  }
  if (kept_fd >= 0) {
    ::fcntl(kept_fd, F_SETFD, ::fcntl(kept_fd, F_GETFD) & ~FD_CLOEXEC);
  }
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string options =
      std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
  ::setenv("ASAN_OPTIONS", options.c_str(), 1);
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);
  ::execvp(args[0], args.data());
  ::_exit(127);
}

ChildProcess::~ChildProcess() { stop(); }

std::optional<int> ChildProcess::wait_for_exit(
    std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (running()) {
    // Comes after the look in running, so even a limit of 0 notices a child that has already
    // exited.
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status_;
}

// Reaps the child once it has exited, keeping its status.
bool ChildProcess::running() {
  if (exited_ || pid_ <= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
  exited_ = true;
  // A child ended by SIGTERM, signal 15, gives 143.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

void ChildProcess::signal(int number) { ::kill(pid_, number); }

void ChildProcess::stop() {
  if (pid_ <= 0 || exited_) return;
  signal(SIGTERM);
  if (!wait_for_exit(std::chrono::seconds(5))) {
    signal(SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    status_ = 128 + SIGKILL;
  }
}
