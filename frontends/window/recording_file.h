// The file a window session is recorded to, through the one file writer:
// it never clobbers and never holds a broken line. An existing file is
// refused unless replacing was asked for, a file another handrail records
// to is refused, the session is written to a temporary file beside it that
// takes the file's place once the recording has begun, and after that every
// write is of whole lines; a write that fails cuts the file back to its
// last whole line. Written again after a step back in time, the session
// goes to a new temporary file that replaces the old recording when whole.
//
// '-' records to standard output, and a FILE that is no regular file (a
// device, a pipe) is written as it is: neither has anything to lose.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "tools/files/output_file.h"

namespace window {

class RecordingFile {
 public:
  // Claims path for this session, touching no existing file yet. Returns
  // null with the reason in error (and why in fault) when the path cannot
  // be recorded to.
  static std::unique_ptr<RecordingFile> claim(
      const std::string& path, bool replace, std::string& error,
      files::FdLineWriter::WriteCall write_call = nullptr);
  // With the writer's rules (replacing, the session's inputs); a recording
  // is always written in whole lines.
  static std::unique_ptr<RecordingFile> claim(
      const std::string& path, files::OutputRules rules, std::string& error,
      files::Fault& fault, files::FdLineWriter::WriteCall write_call = nullptr);

  // Where the recorder writes. It fails from the first failed write on.
  std::ostream& stream() { return file_->stream(); }

  // Puts what was written so far in the file's place: once the recording
  // has begun, and again once it has been written again from its start.
  // Nothing happens when no whole line could be written (an existing file
  // then stays as it was). Returns false with the reason.
  bool put_in_place(std::string& error) {
    return file_->failed() || file_->commit(error);  // a failed write is
                                                     // the recorder's stop
  }

  // Writes what is left, puts it in place and makes it durable. False when
  // anything failed.
  bool finish();
  // Writes the session again from its start (after a step back in time),
  // beside the file, which keeps the recording so far until put_in_place.
  // False when it cannot be: standard output, a pipe or a device, or a
  // write already failed.
  bool start_over();

  bool failed() const { return file_->failed(); }
  std::int64_t whole_bytes() const { return file_->whole_bytes(); }
  // "cannot write 'FILE': reason", for the first failed write.
  std::string failure() const { return file_->failure(); }
  const std::string& path() const { return file_->name(); }

 private:
  explicit RecordingFile(std::unique_ptr<files::OutputFile> file)
      : file_(std::move(file)) {}

  std::unique_ptr<files::OutputFile> file_;
};

}  // namespace window
