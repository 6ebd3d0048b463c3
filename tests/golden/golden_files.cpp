// Golden replays: finding the scripts, running them, reading and writing
// what they printed.
#include "golden/golden_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tools/replay/runner.h"

namespace golden {
namespace {

namespace fs = std::filesystem;

// Runs replay scripts in-process and keeps each result as up to three files beside its script, or
// reads those files back into the same ReplayOutput so that the two can be compared. Status 0 and
// empty standard error are stored as the absence of a file, a convention that store_output and
// stored_output must share. Files are opened under HANDRAIL_SOURCE_DIR, while the runner and the
// messages get the path relative to it.
constexpr const char* SCRIPT_EXTENSION = ".txt";
constexpr const char* OUT_SUFFIX = ".expected";
constexpr const char* STATUS_SUFFIX = ".expected-status";
constexpr const char* ERR_SUFFIX = ".expected-err";

fs::path source_path(const std::string& relative) {
  return fs::path(HANDRAIL_SOURCE_DIR) / relative;
}

fs::path stored_path(const GoldenScript& script, const char* suffix) {
  return source_path(script.folder) / (script.name + suffix);
}

// Keeps a file that cannot be opened (nullopt) apart from an empty one (""); stored_output relies
// on the difference.
std::optional<std::string> read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // The text may still sit in the stream's buffer, so only the flush shows a full disk. A failed
  // open leaves the stream failed too and is caught here as well.
  if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

// Writes the file when text says something, else removes it.
void write_or_remove(const fs::path& path, const std::string& text) {
  if (text.empty()) {
    // Removing a file that does not exist is no error, so there is no need to look first.
    fs::remove(path);
  } else {
    write_file(path, text);
  }
}

// The stored output's name without its suffix, or "" for other files.
std::string stored_stem(const std::string& file_name) {
  // The order of the suffixes does not matter, as none ends in another: the last nine characters
  // of "a.expected-err" are "ected-err", not ".expected".
  for (const char* suffix : {OUT_SUFFIX, STATUS_SUFFIX, ERR_SUFFIX}) {
    const std::string s = suffix;
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    if (file_name.size() > s.size() &&
        file_name.compare(file_name.size() - s.size(), s.size(), s) == 0) {
      return file_name.substr(0, file_name.size() - s.size());
    }
  }
  return "";
}

// The start must not lie past the end of the text, or substr throws; a start at the very end gives
// "".
std::string line_at(const std::string& text, std::size_t start) {
  const std::size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? end : end - start);
}

std::string text_difference(const char* stream, const std::string& expected,
                            const std::string& actual) {
  const auto [e, a] = std::mismatch(expected.begin(), expected.end(),
                                    actual.begin(), actual.end());
  if (e == expected.end() && a == actual.end()) return "";
  const auto at = static_cast<std::size_t>(e - expected.begin());
  // The search starts one byte before the difference, so a newline at that byte ends the line
  // instead of starting it. At 0 the subtraction would wrap and search the whole text. The result
  // suits both texts, as they are equal up to that byte.
  const std::size_t line_start =
      at == 0 ? 0 : expected.rfind('\n', at - 1) + 1;  // npos + 1 is 0
  const auto line = std::count(expected.begin(), e, '\n') + 1;
  std::ostringstream words;
  words << stream << " differs at line " << line << " (byte " << at << ")\n"
        << "  expected: " << line_at(expected, line_start) << "\n"
        << "  actual:   " << line_at(actual, line_start);
  return words.str();
}

}  // namespace

void PrintTo(const GoldenScript& script, std::ostream* out) {
  *out << script_path(script);
}

std::vector<std::string> golden_folders() {
  return {"tests/simulation/scripts", "examples"};
}

std::vector<GoldenScript> golden_scripts() {
  std::vector<GoldenScript> scripts;
  for (const std::string& folder : golden_folders()) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(source_path(folder))) {
      if (entry.is_regular_file() &&
          entry.path().extension() == SCRIPT_EXTENSION) {
        names.push_back(entry.path().stem().string());
      }
    }
    // Directory order is unspecified; sorting keeps the test order stable. The folders themselves
    // stay in the order golden_folders gives.
    std::sort(names.begin(), names.end());
    for (std::string& name : names) scripts.push_back({folder, name});
  }
  return scripts;
}

std::vector<std::string> orphaned_outputs() {
  std::vector<std::string> orphans;
  for (const std::string& folder : golden_folders()) {
    for (const auto& entry : fs::directory_iterator(source_path(folder))) {
      const std::string file_name = entry.path().filename().string();
      const std::string stem = stored_stem(file_name);
      if (stem.empty()) continue;
      // Each stored file is judged alone, so a script that is gone can yield up to three orphans.
      if (!fs::exists(source_path(folder) / (stem + SCRIPT_EXTENSION))) {
        orphans.push_back(folder + "/" + file_name);
      }
    }
  }
  std::sort(orphans.begin(), orphans.end());
  return orphans;
}

void remove_stored_file(const std::string& relative_path) {
  fs::remove(source_path(relative_path));
}

std::string script_path(const GoldenScript& script) {
  return script.folder + "/" + script.name + SCRIPT_EXTENSION;
}

ReplayOutput run_replay(const GoldenScript& script) {
  const std::string path = script_path(script);
  std::ifstream file(source_path(path), std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  std::ostringstream out;
  std::ostringstream err;
  ReplayOutput output;
  // The runner is given the relative path as the script's name, so the source directory does not
  // reach it by that way.
  output.status = replay::run_script(file, path, out, err);
  output.out = out.str();
  output.err = err.str();
  return output;
}

std::optional<ReplayOutput> stored_output(const GoldenScript& script) {
  // This file alone decides whether an output is stored: store_output writes it even when empty.
  std::optional<std::string> out = read_file(stored_path(script, OUT_SUFFIX));
  if (!out) return std::nullopt;
  ReplayOutput output;
  output.out = std::move(*out);
  output.err = read_file(stored_path(script, ERR_SUFFIX)).value_or("");
  const std::optional<std::string> status =
      read_file(stored_path(script, STATUS_SUFFIX));
  if (status) {
    // Not a number: -1, which no run returns, rather than a silent 0.
    std::istringstream words(*status);
    if (!(words >> output.status)) output.status = -1;
  }
  return output;
}

void store_output(const GoldenScript& script, const ReplayOutput& output) {
  // Written without condition, unlike the other two, so that a silent run still counts as stored.
  write_file(stored_path(script, OUT_SUFFIX), output.out);
  write_or_remove(
      stored_path(script, STATUS_SUFFIX),
      output.status == 0 ? "" : std::to_string(output.status) + "\n");
  write_or_remove(stored_path(script, ERR_SUFFIX), output.err);
}

std::string first_difference(const ReplayOutput& expected,
                             const ReplayOutput& actual) {
  // Only one difference is told: the status first, then standard output, then standard error.
  if (expected.status != actual.status) {
    return "exit status: expected " + std::to_string(expected.status) +
           ", got " + std::to_string(actual.status);
  }
  std::string difference =
      text_difference("standard output", expected.out, actual.out);
  if (difference.empty()) {
    difference = text_difference("standard error", expected.err, actual.err);
  }
  return difference;
}

}  // namespace golden
