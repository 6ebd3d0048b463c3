// Golden replays: every replay script kept in the tree has the headless
// runner's output stored beside it, and a run must print exactly that.
//
// For a script DIR/NAME.txt:
//   DIR/NAME.expected         standard output, byte for byte
//   DIR/NAME.expected-status  the exit status, when it is not 0
//   DIR/NAME.expected-err     standard error, when it is not empty
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace golden {

// What `handrail --headless SCRIPT` gives, run from the source tree's root.
struct ReplayOutput {
  int status = 0;
  std::string out;
  std::string err;
  friend bool operator==(const ReplayOutput&, const ReplayOutput&) = default;
};

// A script in one of the folders whose scripts have stored outputs.
struct GoldenScript {
  std::string folder;  // relative to the source tree's root
  std::string name;    // the file name without ".txt"
};

// How GoogleTest names a script in its messages: by its path.
void PrintTo(const GoldenScript& script, std::ostream* out);

// The command that rewrites every stored output; failures name it.
inline constexpr const char* UPDATE_COMMAND = "scripts/update-golden";

// The folders, relative to the source tree's root.
std::vector<std::string> golden_folders();

// Every NAME.txt in those folders, sorted by folder then name.
std::vector<GoldenScript> golden_scripts();

// Stored outputs (NAME.expected*) whose script NAME.txt is gone, relative
// to the source tree's root.
std::vector<std::string> orphaned_outputs();
void remove_stored_file(const std::string& relative_path);

// The script's path relative to the source tree's root, as messages name it.
std::string script_path(const GoldenScript& script);

// Runs the script as `handrail --headless` does: read, check, run.
ReplayOutput run_replay(const GoldenScript& script);

// The stored output; nullopt when NAME.expected does not exist.
std::optional<ReplayOutput> stored_output(const GoldenScript& script);

// Writes NAME.expected, and NAME.expected-status and NAME.expected-err when
// they say something, removing them when they no longer do.
void store_output(const GoldenScript& script, const ReplayOutput& output);

// "" when equal; else the first difference in words: which stream, the
// line number and both lines.
std::string first_difference(const ReplayOutput& expected,
                             const ReplayOutput& actual);

}  // namespace golden
