// An output stream buffer over a file descriptor that checks every write:
// it writes whole lines only while it can, remembers the first error, and
// after one fails every later write, so that nothing is ever lost silently.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <streambuf>

namespace files {

class FdLineWriter final : public std::streambuf {
 public:
  using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);
  enum class OnFailure : std::uint8_t {
    keep,     // what reached the descriptor stays (standard output)
    cut_back  // the file is cut back to its last whole line (a recording)
  };

  // fd is written from its current position and never closed here. For
  // cut_back, the file must be empty and seekable: its size is tracked.
  explicit FdLineWriter(int fd, OnFailure on_failure = OnFailure::keep,
                        WriteCall write_call = nullptr);
  FdLineWriter(const FdLineWriter&) = delete;
  FdLineWriter& operator=(const FdLineWriter&) = delete;
  ~FdLineWriter() override;

  // Writes everything held, a last unfinished line too. False on failure.
  bool finish();
  bool failed() const { return error_ != 0; }
  int error() const { return error_; }  // errno of the first failure; 0: none
  // Bytes of whole lines known to be in the file.
  std::int64_t whole_bytes() const { return whole_bytes_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes the held bytes up to the last line end (all of them when
  // everything is true) and keeps the rest.
  bool write_out(bool everything);
  bool write_all(const char* data, std::size_t size);

  int fd_;
  OnFailure on_failure_;
  WriteCall write_call_;
  int error_ = 0;
  std::int64_t written_bytes_ = 0;
  std::int64_t whole_bytes_ = 0;
  std::array<char, 65536> buffer_{};
};

}  // namespace files
