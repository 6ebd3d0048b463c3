// Claiming display numbers.
#include "support/display_claim.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/x_client.h"

// Decides whether a display number can be used, from its lock file's process and a trial
// connection. claim_display takes the test lock before asking, so two test programs cannot both
// find the same number free.
bool display_free(int n) {
  const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
  std::ifstream in(lock);
  long pid = 0;
  // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
  if (in >> pid && pid > 0 &&
      (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) {
    return false;
  }
  if (!in.is_open() && std::filesystem::exists(lock)) return false;
  return !x_client::display_answers(":" + std::to_string(n));
}

int claim_display(int n) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("handrail-test-display-" + std::to_string(n)))
                               .string();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0666);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !display_free(n)) {
    ::close(fd);
    return -1;
  }
  return fd;
}
