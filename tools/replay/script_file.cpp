// Opening a script file and reading it through the one script reader.
#include "tools/replay/script_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/replay/runner.h"

namespace replay {
namespace {

// Opens a script file, or takes standard input for "-", and reads it through read_script. Failures
// are written to err here and come back as an empty optional, so a returned script has no error.
std::optional<Script> read_checked(std::istream& in, const std::string& name,
                                   std::ostream& err) {
  // Keeps a value left by an earlier call from being taken for this read's reason.
  errno = 0;
  Script script = read_script(in);
  // Only a failed stream gets the system's reason; an error on a numbered line keeps its own
  // message.
  if (in.bad() && script.error && script.error->line == 0 && errno != 0) {
    script.error->message += ": ";
    script.error->message += std::strerror(errno);
  }
  if (report_script_error(script, name, err)) return std::nullopt;
  return script;
}

}  // namespace

std::string script_name(const std::string& path) {
  return path == "-" ? "<stdin>" : path;
}

std::optional<Script> load_script_file(const std::string& path,
                                       std::ostream& err, const char* program) {
  if (path == "-") return read_checked(std::cin, script_name(path), err);
  std::error_code ignored;
  // On some systems a directory opens as a stream and fails only when read, so it is refused
  // first.
  if (std::filesystem::is_directory(path, ignored)) {
    err << program << ": cannot read '" << path
        << "': " << std::strerror(EISDIR) << '\n';
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << program << ": cannot open '" << path << "': " << std::strerror(errno)
        << '\n';
    return std::nullopt;
  }
  return read_checked(in, path, err);
}

}  // namespace replay
