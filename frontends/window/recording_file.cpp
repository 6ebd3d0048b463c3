// Claiming, writing and putting in place a session's recording.
#include "frontends/window/recording_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace window {
namespace {

using replay::FdLineWriter;

std::string cannot(const std::string& what, const std::string& path,
                   int error) {
  return "cannot " + what + " '" + path + "': " + std::strerror(error);
}

// The temporary file beside path: hidden, and the same for every session
// that records to path, so that its lock tells them apart.
std::string temporary_beside(const std::string& path) {
  const std::filesystem::path file(path);
  return (file.parent_path() /
          ("." + file.filename().string() + ".handrail-recording"))
      .string();
}

bool locked_by_another(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Opens and locks the temporary file. A lock won on a file that another
// session has meanwhile put in place (renamed away) is let go and tried
// again on the new one.
int open_locked(const std::string& temporary, const std::string& path,
                std::string& error) {
  while (true) {
    const int fd =
        ::open(temporary.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd == -1) {
      error = cannot("write", path, errno);
      return -1;
    }
    if (locked_by_another(fd)) {
      ::close(fd);
      error = "'" + path + "' is being recorded to by another handrail";
      return -1;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::stat(temporary.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      return fd;
    }
    ::close(fd);
  }
}

// Whether another running handrail holds path, a recording it put in place.
bool recorded_by_another(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd == -1) return false;
  const bool locked = locked_by_another(fd);
  ::close(fd);
  return locked;
}

}  // namespace

std::unique_ptr<RecordingFile> RecordingFile::claim(
    const std::string& path, bool replace, std::string& error,
    FdLineWriter::WriteCall write_call) {
  if (path == "-") {
    return std::unique_ptr<RecordingFile>(
        new RecordingFile("standard output", "", STDOUT_FILENO,
                          FdLineWriter::OnFailure::keep, write_call));
  }
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    error = "cannot record to '" + path + "': it is a directory";
    return nullptr;
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd == -1) {
      error = cannot("write", path, errno);
      return nullptr;
    }
    return std::unique_ptr<RecordingFile>(new RecordingFile(
        path, "", fd, FdLineWriter::OnFailure::keep, write_call));
  }

  const std::string temporary = temporary_beside(path);
  const int fd = open_locked(temporary, path, error);
  if (fd == -1) return nullptr;
  std::string refusal;
  if (exists && recorded_by_another(path)) {
    refusal = "'" + path + "' is being recorded to by another handrail";
  } else if (exists && !replace) {
    refusal = "'" + path + "' exists; --force replaces it";
  } else if (::ftruncate(fd, 0) != 0) {
    refusal = cannot("write", temporary, errno);
  }
  if (!refusal.empty()) {
    ::unlink(temporary.c_str());
    ::close(fd);
    error = refusal;
    return nullptr;
  }
  return std::unique_ptr<RecordingFile>(new RecordingFile(
      path, temporary, fd, FdLineWriter::OnFailure::cut_back, write_call));
}

RecordingFile::RecordingFile(std::string path, std::string temporary, int fd,
                             FdLineWriter::OnFailure on_failure,
                             FdLineWriter::WriteCall write_call)
    : path_(std::move(path)),
      temporary_(std::move(temporary)),
      fd_(fd),
      writer_(fd, on_failure, write_call),
      stream_(&writer_) {}

RecordingFile::~RecordingFile() {
  finish();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());  // never in place
  if (fd_ != STDOUT_FILENO) ::close(fd_);
}

bool RecordingFile::put_in_place(std::string& error) {
  stream_.flush();
  if (temporary_.empty() || writer_.whole_bytes() == 0) return true;
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = cannot("put the recording in place as", path_, errno);
    return false;
  }
  temporary_.clear();
  return true;
}

bool RecordingFile::finish() {
  stream_.flush();
  const bool written = writer_.finish() && !stream_.bad();
  if (fd_ != STDOUT_FILENO) ::fsync(fd_);  // a device or pipe may refuse it
  return written;
}

bool RecordingFile::start_over() {
  if (fd_ == STDOUT_FILENO || !writer_.start_over()) return false;
  stream_.clear();
  return true;
}

std::string RecordingFile::failure() const {
  return cannot("write", path_, writer_.error() != 0 ? writer_.error() : EIO);
}

}  // namespace window
