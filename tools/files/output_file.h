// The one way every tool writes a file. The output is written to a hidden
// temporary file beside it, locked while it is written, and renamed into
// the file's place only when it is whole and on the disk: until then the
// file, if there was one, is as it was. An existing file is refused unless
// replacing it was asked for (--force); a file that is one of the run's
// inputs, through any name, is refused before anything is opened. Every
// failure names the file and the system's reason.
//
// '-' writes to standard output, and an existing file that is no regular
// file (a device, a pipe) is written as it is: neither has anything to lose.
//
//   std::string error;
//   files::Fault fault;
//   auto out = files::OutputFile::claim(path, rules, error, fault);
//   if (!out) return replay::status_of(fault);  // 2 refused, 3 failed
//   out->stream() << ...;
//   if (!out->commit(error)) return 3;  // the file stays as it was
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tools/files/fd_line_writer.h"

namespace files {

struct OutputRules {
  bool replace = false;             // an existing file may be replaced
  std::vector<std::string> inputs;  // the run's inputs ('-': standard input)
  // A recording: whole lines only. After the first commit the file stays
  // in place and every later write goes on in it, a failed one cut back to
  // the last whole line; start_over writes it again beside and commits it
  // over. A commit with no whole line written leaves the file as it was.
  bool lines = false;

  // The rules of an output that may replace what is there.
  static OutputRules replacing() {
    OutputRules rules;
    rules.replace = true;
    return rules;
  }
};

// Why an output could not be claimed or written.
enum class Fault : std::uint8_t {
  none,
  refused,  // by the rules: it exists, it is an input, another writes it
  failed    // the system said no: the reason is in the message
};

class OutputFile {
 public:
  // Claims path for this run, touching no existing file. Returns null with
  // the message in error and the fault in fault when it cannot be written.
  static std::unique_ptr<OutputFile> claim(
      const std::string& path, const OutputRules& rules, std::string& error,
      Fault& fault, FdLineWriter::WriteCall write_call = nullptr);
  ~OutputFile();  // what was not committed is thrown away
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Where the output is written. It fails from the first failed write on.
  std::ostream& stream() { return stream_; }
  // The file being written, for a library that must seek in what it wrote
  // (a movie container that fills in its header at the end): write through
  // the stream or through this, not both, and say why when a write through
  // this fails, since the writer cannot know. It can seek when seekable();
  // standard output, a device or a pipe cannot.
  int descriptor() const { return fd_; }
  bool seekable() const { return !target_.empty(); }

  // Writes what is held, makes it durable and puts it in the file's place.
  // False, with "cannot write 'FILE': reason" in error, when anything
  // failed; the file is then as it was before (a recording in place: cut
  // back to its last whole line).
  bool commit(std::string& error);

  // A recording in place: writes it again from its start, beside, while
  // the file in place stays as it is until the next commit. False with the
  // reason when it cannot be: standard output, a device, a failed write.
  bool start_over(std::string& error);

  bool failed() const { return writer_->failed(); }
  // Bytes of whole lines written since the claim or the last start_over.
  std::int64_t whole_bytes() const { return writer_->whole_bytes(); }
  // "cannot write 'FILE': reason", for the first failed write.
  std::string failure() const;
  // The file as messages name it ("standard output" for '-').
  const std::string& name() const { return name_; }

 private:
  OutputFile(std::string name, std::string target, int fd, bool lines,
             bool replace, FdLineWriter::WriteCall write_call);
  void use_writer(int fd);
  void throw_away();

  std::string name_;
  std::string target_;     // the file put in place; empty: written as it is
  std::string temporary_;  // beside the target, while one is being written
  int fd_;                 // the file being written
  int in_place_fd_ = -1;   // a recording in place, while it is written again
  bool lines_;
  bool replace_;
  FdLineWriter::WriteCall write_call_;
  std::unique_ptr<FdLineWriter> writer_;
  std::ostream stream_;
};

// A path as messages show it: quoted, its control bytes as \xNN.
constexpr std::size_t MAX_SHOWN_PATH = 4096;
std::string shown_path(const std::string& path);
// "cannot write 'FILE': reason".
std::string cannot_write(const std::string& name, int error);

// Claims path, lets write fill it and commits it: the whole file or none.
// False with the message in error (and why in fault, when given).
bool write_file(const std::string& path, const OutputRules& rules,
                const std::function<void(std::ostream&)>& write,
                std::string& error, Fault* fault = nullptr);

}  // namespace files
