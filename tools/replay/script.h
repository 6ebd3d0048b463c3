// Replay scripts: reading and checking a whole script before anything runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace replay {

// Characters a line may hold before its line end (LF or CR LF). A longer line
// is rejected as soon as the reader has seen this many, so a line of
// megabytes is never held in memory.
constexpr std::size_t MAX_LINE_CHARACTERS = 4096;

constexpr std::int32_t MAX_MOUSE_X = 319;
constexpr std::int32_t MAX_MOUSE_Y = 199;
constexpr std::int32_t MAX_MOUSE_BUTTONS = 7;
constexpr std::int32_t MAX_KEY_CODE = 0xFFFF;
constexpr std::int32_t MAX_PASSES = 2'147'483'647;

enum class CommandKind : std::uint8_t {
  mouse,
  key,
  passes,
  agents,
  screen,
  status
};

// One command line. Blank and comment lines leave no command.
struct Command {
  CommandKind kind;
  std::int32_t a = 0;     // mouse: X; key: C; passes: N
  std::int32_t b = 0;     // mouse: Y
  std::int32_t c = 0;     // mouse: B
  std::int64_t line = 0;  // 1-based line number in the script
};

struct ScriptError {
  std::int64_t line;  // 0 when the error concerns the script as a whole
  std::string message;
};

struct Script {
  std::vector<Command> commands;     // in script order
  std::optional<ScriptError> error;  // the first error; commands then partial
};

// Reads the script to its end or to its first error.
Script read_script(std::istream& in);

}  // namespace replay
