// Claiming, writing and putting in place an output file.
#include "tools/files/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tools/files/shown_text.h"

namespace files {
namespace {

// The temporary file beside path: hidden, and the same for every run that
// writes to path, so that its lock tells them apart and a run killed
// midway leaves at most this one file, which the next run takes over.
std::string temporary_beside(const std::string& path) {
  const std::filesystem::path file(path);
  return (file.parent_path() /
          ("." + file.filename().string() + ".handrail-part"))
      .string();
}

bool locked_by_another(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

// Opens and locks the temporary file, empty. A lock won on a file that
// another run has meanwhile put in place (renamed away) is let go and
// tried again on the new one. -1 with errno set, or EWOULDBLOCK when
// another run holds it.
int open_locked(const std::string& temporary) {
  while (true) {
    const int fd =
        ::open(temporary.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd == -1) return -1;
    if (locked_by_another(fd)) {
      ::close(fd);
      errno = EWOULDBLOCK;
      return -1;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::stat(temporary.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
      if (::ftruncate(fd, 0) == 0) return fd;
      const int error = errno;
      ::unlink(temporary.c_str());
      ::close(fd);
      errno = error;
      return -1;
    }
    ::close(fd);
  }
}

// Whether another running handrail holds path: a recording it put in place.
bool written_by_another(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd == -1) return false;
  const bool locked = locked_by_another(fd);
  ::close(fd);
  return locked;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The input that is the file at path (whatever its name), if any.
const std::string* input_that_is(const struct stat& output,
                                 const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs) {
    struct stat file {};
    const bool known = input == "-" ? ::fstat(STDIN_FILENO, &file) == 0
                                    : ::stat(input.c_str(), &file) == 0;
    if (known && same_file(file, output)) return &input;
  }
  return nullptr;
}

// The directory of path made durable after a rename in it; best effort,
// since not every file system lets a directory be synced.
void sync_directory_of(const std::string& path) {
  std::string directory = std::filesystem::path(path).parent_path().string();
  if (directory.empty()) directory = ".";
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd == -1) return;
  (void)::fsync(fd);
  ::close(fd);
}

// Puts temporary at target: over it when replace, else only while no file
// is there (a link fails when one has come meanwhile).
int put_in_place(const std::string& temporary, const std::string& target,
                 bool replace) {
  if (replace) return std::rename(temporary.c_str(), target.c_str());
  if (::link(temporary.c_str(), target.c_str()) == 0) {
    ::unlink(temporary.c_str());
    return 0;
  }
  if (errno == EEXIST) return -1;
  // A file system without hard links: checked, then renamed.
  struct stat there {};
  if (::lstat(target.c_str(), &there) == 0) {
    errno = EEXIST;
    return -1;
  }
  return std::rename(temporary.c_str(), target.c_str());
}

}  // namespace

std::string shown_path(const std::string& path) {
  return quoted_text(path, MAX_SHOWN_PATH);
}

std::string cannot_write(const std::string& name, int error) {
  return "cannot write " + shown_path(name) + ": " + std::strerror(error);
}

std::unique_ptr<OutputFile> OutputFile::claim(
    const std::string& path, const OutputRules& rules, std::string& error,
    Fault& fault, FdLineWriter::WriteCall write_call) {
  const auto refuse = [&](Fault why, std::string message) {
    fault = why;
    error = std::move(message);
    return nullptr;
  };
  fault = Fault::none;
  if (path.empty()) return refuse(Fault::refused, "an empty file name");
  if (path == "-") {
    return std::unique_ptr<OutputFile>(new OutputFile(
        "standard output", "", STDOUT_FILENO, false, false, write_call));
  }
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  struct stat link {};
  const bool named = exists || ::lstat(path.c_str(), &link) == 0;
  if (exists) {
    if (const std::string* input = input_that_is(existing, rules.inputs)) {
      return refuse(Fault::refused,
                    *input == path
                        ? shown_path(path) + " is an input of this run"
                        : shown_path(path) + " is the same file as the input " +
                              shown_path(*input));
    }
    if (S_ISDIR(existing.st_mode)) {
      return refuse(Fault::failed, cannot_write(path, EISDIR));
    }
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd == -1) return refuse(Fault::failed, cannot_write(path, errno));
    return std::unique_ptr<OutputFile>(
        new OutputFile(path, "", fd, false, false, write_call));
  }
  const std::string busy =
      shown_path(path) + " is being written by another handrail";
  if (exists && written_by_another(path)) return refuse(Fault::refused, busy);
  if (named && !rules.replace) {
    return refuse(Fault::refused,
                  shown_path(path) + " exists; --force replaces it");
  }
  // A link is replaced by writing the file it names, and the link stays.
  std::error_code ignored;
  std::string target = path;
  if (exists) {
    const auto resolved = std::filesystem::canonical(path, ignored);
    if (!resolved.empty()) target = resolved.string();
  }
  const std::string temporary = temporary_beside(target);
  const int fd = open_locked(temporary);
  if (fd == -1) {
    return errno == EWOULDBLOCK
               ? refuse(Fault::refused, busy)
               : refuse(Fault::failed, cannot_write(path, errno));
  }
  if (exists && written_by_another(target)) {
    ::unlink(temporary.c_str());
    ::close(fd);
    return refuse(Fault::refused, busy);
  }
  auto file = std::unique_ptr<OutputFile>(
      new OutputFile(path, target, fd, rules.lines, rules.replace, write_call));
  file->temporary_ = temporary;
  return file;
}

OutputFile::OutputFile(std::string name, std::string target, int fd, bool lines,
                       bool replace, FdLineWriter::WriteCall write_call)
    : name_(std::move(name)),
      target_(std::move(target)),
      fd_(fd),
      lines_(lines),
      replace_(replace),
      write_call_(write_call),
      stream_(nullptr) {
  use_writer(fd);
}

void OutputFile::use_writer(int fd) {
  const bool cut_back = lines_ && !target_.empty();
  writer_ = std::make_unique<FdLineWriter>(
      fd,
      cut_back ? FdLineWriter::OnFailure::cut_back
               : FdLineWriter::OnFailure::keep,
      write_call_);
  stream_.rdbuf(writer_.get());
  stream_.clear();
}

OutputFile::~OutputFile() {
  stream_.rdbuf(nullptr);
  if (lines_) writer_->finish();  // a recording keeps what it was given
  writer_.reset();
  throw_away();
  if (fd_ != STDOUT_FILENO) ::close(fd_);
}

void OutputFile::throw_away() {
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  temporary_.clear();
  if (in_place_fd_ != -1) {  // the recording in place goes on as it was
    ::close(fd_);
    fd_ = in_place_fd_;
    in_place_fd_ = -1;
    use_writer(fd_);
  }
}

std::string OutputFile::failure() const {
  return cannot_write(name_, writer_->error() != 0 ? writer_->error() : EIO);
}

bool OutputFile::commit(std::string& error) {
  stream_.flush();
  const bool written =
      (lines_ ? writer_->pubsync() == 0 : writer_->finish()) && !stream_.bad();
  if (!written) {
    error = failure();
    if (!lines_) throw_away();
    return false;
  }
  if (target_.empty()) return true;
  if (temporary_.empty()) {  // a recording in place
    (void)::fsync(fd_);
    return true;
  }
  if (lines_ && whole_bytes() == 0) return true;  // nothing worth a place
  if (::fsync(fd_) != 0) {
    error = cannot_write(name_, errno);
    throw_away();
    return false;
  }
  const bool over_itself = in_place_fd_ != -1;
  if (put_in_place(temporary_, target_, replace_ || over_itself) != 0) {
    error = errno == EEXIST ? shown_path(name_) +
                                  " was made while it was written; --force "
                                  "replaces it"
                            : cannot_write(name_, errno);
    throw_away();
    return false;
  }
  temporary_.clear();
  sync_directory_of(target_);
  if (over_itself) {
    ::close(in_place_fd_);
    in_place_fd_ = -1;
  }
  return true;
}

bool OutputFile::start_over(std::string& error) {
  if (target_.empty() || !temporary_.empty() || failed()) {
    error = failed()
                ? failure()
                : shown_path(name_) + " cannot be written again from its start";
    return false;
  }
  const int fd = open_locked(temporary_beside(target_));
  if (fd == -1) {
    error = cannot_write(name_, errno);
    return false;
  }
  stream_.flush();
  writer_->finish();
  temporary_ = temporary_beside(target_);
  in_place_fd_ = fd_;
  fd_ = fd;
  use_writer(fd_);
  return true;
}

bool write_file(const std::string& path, const OutputRules& rules,
                const std::function<void(std::ostream&)>& write,
                std::string& error, Fault* fault) {
  Fault why = Fault::none;
  std::unique_ptr<OutputFile> file = OutputFile::claim(path, rules, error, why);
  if (file != nullptr) {
    write(file->stream());
    if (file->commit(error)) return true;
    why = Fault::failed;
  }
  if (fault != nullptr) *fault = why;
  return false;
}

}  // namespace files
