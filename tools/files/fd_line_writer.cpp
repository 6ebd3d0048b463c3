// Checked writes of whole lines to a file descriptor.
#include "tools/files/fd_line_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

FdLineWriter::FdLineWriter(int fd, OnFailure on_failure, WriteCall write_call)
    : fd_(fd),
      on_failure_(on_failure),
      write_call_(write_call != nullptr ? write_call : &::write) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdLineWriter::~FdLineWriter() { finish(); }

FdLineWriter::int_type FdLineWriter::overflow(int_type c) {
  // A full buffer with no line end in it goes out whole: lines are short,
  // so this is only ever output that is not line by line.
  if (!write_out(false) || (pptr() == epptr() && !write_out(true))) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int FdLineWriter::sync() { return write_out(false) ? 0 : -1; }

bool FdLineWriter::finish() { return write_out(true); }

bool FdLineWriter::write_out(bool everything) {
  if (failed()) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());  // dropped
    return false;
  }
  const char* const begin = pbase();
  const auto held = static_cast<std::size_t>(pptr() - begin);
  std::size_t size = held;
  if (!everything) {
    while (size > 0 && begin[size - 1] != '\n') --size;
  }
  const bool written = size == 0 || write_all(begin, size);
  const std::size_t rest = held - size;
  if (written && rest > 0) std::memmove(buffer_.data(), begin + size, rest);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  if (written) pbump(static_cast<int>(rest));
  return written;
}

bool FdLineWriter::write_all(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t wrote = write_call_(fd_, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error_ = wrote < 0 && errno != 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(wrote);
  }
  // The file now ends after the last line end that reached it.
  std::size_t whole = done;
  while (whole > 0 && data[whole - 1] != '\n') --whole;
  if (whole > 0)
    whole_bytes_ = written_bytes_ + static_cast<std::int64_t>(whole);
  written_bytes_ += static_cast<std::int64_t>(done);
  if (!failed()) return true;
  if (on_failure_ == OnFailure::cut_back && whole_bytes_ < written_bytes_) {
    // Best effort: a device or pipe cannot be cut, and holds only what the
    // reader took anyway.
    (void)::ftruncate(fd_, whole_bytes_);
  }
  return false;
}

}  // namespace files
