// The file a window session is recorded to. It never clobbers and never
// holds a broken line: an existing file is refused unless replacing was
// asked for, a file another handrail records to is refused, the session is
// written to a temporary file beside it that takes the file's place once
// the recording has begun, and after that every write is of whole lines; a
// write that fails cuts the file back to its last whole line.
//
// '-' records to standard output, and a FILE that is no regular file (a
// device, a pipe) is written as it is: neither has anything to lose.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "tools/replay/fd_line_writer.h"

namespace window {

class RecordingFile {
 public:
  // Claims path for this session, touching no existing file yet. Returns
  // null with the reason in error when the path cannot be recorded to.
  static std::unique_ptr<RecordingFile> claim(
      const std::string& path, bool replace, std::string& error,
      replay::FdLineWriter::WriteCall write_call = nullptr);
  ~RecordingFile();
  RecordingFile(const RecordingFile&) = delete;
  RecordingFile& operator=(const RecordingFile&) = delete;

  // Where the recorder writes. It fails from the first failed write on.
  std::ostream& stream() { return stream_; }

  // Puts what was written so far in the file's place. Once the recording
  // has begun; nothing happens when no whole line could be written (an
  // existing file then stays as it was). Returns false with the reason.
  bool put_in_place(std::string& error);

  // Writes what is left and makes it durable. False when anything failed.
  bool finish();
  // Empties the file to write the session again from its start (after a
  // step back in time). False when it cannot be: standard output, a pipe
  // or a device, or a write already failed.
  bool start_over();

  bool failed() const { return writer_.failed(); }
  std::int64_t whole_bytes() const { return writer_.whole_bytes(); }
  // "cannot write 'FILE': reason", for the first failed write.
  std::string failure() const;
  const std::string& path() const { return path_; }

 private:
  RecordingFile(std::string path, std::string temporary, int fd,
                replay::FdLineWriter::OnFailure on_failure,
                replay::FdLineWriter::WriteCall write_call);

  std::string path_;
  std::string temporary_;  // empty: written in place
  int fd_;
  replay::FdLineWriter writer_;
  std::ostream stream_;
};

}  // namespace window
