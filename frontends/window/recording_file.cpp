// A session's recording over the one file writer.
#include "frontends/window/recording_file.h"

namespace window {

// Passes a session's recording on to the output file writer, which does the claiming, committing
// and starting over. This shorter claim builds the rules from replace alone and drops the fault,
// leaving the caller just the error text.
std::unique_ptr<RecordingFile> RecordingFile::claim(
    const std::string& path, bool replace, std::string& error,
    files::FdLineWriter::WriteCall write_call) {
  files::Fault ignored = files::Fault::none;
  files::OutputRules rules;
  rules.replace = replace;
  return claim(path, rules, error, ignored, write_call);
}

std::unique_ptr<RecordingFile> RecordingFile::claim(
    const std::string& path, files::OutputRules rules, std::string& error,
    files::Fault& fault, files::FdLineWriter::WriteCall write_call) {
  // Set over whatever the caller's rules say, so both ways of claiming write whole lines.
  rules.lines = true;
  auto file = files::OutputFile::claim(path, rules, error, fault, write_call);
  if (file == nullptr) return nullptr;
  return std::unique_ptr<RecordingFile>(new RecordingFile(std::move(file)));
}

bool RecordingFile::finish() {
  std::string ignored;  // the first failure is the one reported
  return file_->commit(ignored);
}

bool RecordingFile::start_over() {
  std::string ignored;
  return file_->start_over(ignored);
}

}  // namespace window
