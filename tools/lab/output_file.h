// Writing an output file whole or not at all: into a temporary file beside
// the target, renamed over it only once complete. An existing file is kept
// unless replacing it was asked for, and an output that is one of the run's
// inputs is refused before anything is written.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lab {

struct OutputRules {
  bool replace = false;             // --force
  std::vector<std::string> inputs;  // files the run reads
};

// write(temp_path, error) fills the temporary file. Returns false with
// "FILE: reason" in error when the file was refused or could not be
// written; the target is then as it was.
using FileFiller =
    std::function<bool(const std::string& temp_path, std::string& error)>;
bool write_output(const std::string& path, const OutputRules& rules,
                  const FileFiller& write, std::string& error);

bool write_text_output(const std::string& path, const OutputRules& rules,
                       std::string_view text, std::string& error);

}  // namespace lab
