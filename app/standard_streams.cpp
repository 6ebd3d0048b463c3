// Guarding and checking the standard streams.
#include "app/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "tools/replay/exit_status.h"

namespace app {

void hold_closed_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Reads from a write-only descriptor and writes to a read-only one fail
    // with EBADF, as on the closed descriptor.
    const int held =
        ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (held != -1 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

CheckedStandardOutput::CheckedStandardOutput(const char* program)
    : program_(program),
      writer_(STDOUT_FILENO),
      previous_(std::cout.rdbuf(&writer_)) {}

CheckedStandardOutput::~CheckedStandardOutput() {
  std::cout.flush();
  std::cout.rdbuf(previous_);
}

int CheckedStandardOutput::finish(int status) {
  std::cout.flush();
  if (writer_.finish() && std::cout.good()) return status;
  std::cout.clear();
  const int error = writer_.error() != 0 ? writer_.error() : EIO;
  std::cerr << program_
            << ": cannot write standard output: " << std::strerror(error)
            << '\n';
  return status == replay::EXIT_BAD_INPUT ? status : replay::EXIT_OUTPUT_LOST;
}

}  // namespace app
