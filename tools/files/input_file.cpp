// Reading an input whole through one descriptor.
#include "tools/files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/files/shown_text.h"

namespace files {
namespace {

std::string cannot_read(const std::string& path, int error) {
  return "cannot read " + quoted_text(path, 4096) + ": " + std::strerror(error);
}

}  // namespace

std::optional<std::string> read_whole_file(const std::string& path,
                                           std::size_t limit,
                                           std::string& error) {
  const bool standard_input = path == "-";
  const int fd = standard_input ? STDIN_FILENO
                                : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd == -1) {
    error = cannot_read(path, errno);
    return std::nullopt;
  }
  struct stat file {};
  // Opening a directory for reading succeeds, so it is refused here, before any read. A failed
  // fstat is let pass; the read then shows whether the input is usable.
  if (::fstat(fd, &file) == 0 && S_ISDIR(file.st_mode)) {
    if (!standard_input) ::close(fd);
    error = cannot_read(path, EISDIR);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[65536];
  int failure = 0;
  while (failure == 0) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A read cut short by a signal is no failure and is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failure = errno;
    if (got <= 0) break;
    // Checked before the bytes are kept, and on what was really read, since a pipe has no size to
    // ask for. Exactly limit bytes pass: with a limit of 10, the eleventh is refused.
    if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      if (!standard_input) ::close(fd);
      error = "cannot read " + quoted_text(path, 4096) +
              ": it is larger than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  // The read's errno was saved in failure, as close may change it. Standard input is left open.
  if (!standard_input) ::close(fd);
  if (failure != 0) {
    error = cannot_read(path, failure);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace files
