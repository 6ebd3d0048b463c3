// Fuzz target: the replay-script reader on any bytes. Besides not crashing,
// leaking or hanging, the reader must give back commands whose values are in
// range, in increasing line order; the commands before an error are exactly
// those of the lines before it; and a checked script, written out again in
// plain form, reads back as the same commands.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tools/replay/script.h"

namespace {

using replay::Command;
using replay::CommandKind;

bool in_range(const Command& c) {
  switch (c.kind) {
    case CommandKind::mouse:
      return c.a >= 0 && c.a <= replay::MAX_MOUSE_X && c.b >= 0 &&
             c.b <= replay::MAX_MOUSE_Y && c.c >= 0 &&
             c.c <= replay::MAX_MOUSE_BUTTONS;
    case CommandKind::key:
      return c.a >= 0 && c.a <= replay::MAX_KEY_CODE && c.b == 0 && c.c == 0;
    case CommandKind::passes: return c.a >= 1 && c.b == 0 && c.c == 0;
    case CommandKind::agents:
    case CommandKind::screen:
    case CommandKind::status: return c.a == 0 && c.b == 0 && c.c == 0;
  }
  return false;
}

std::string plain_form(const Command& c) {
  const auto n = [](std::int32_t v) { return " " + std::to_string(v); };
  switch (c.kind) {
    case CommandKind::mouse: return "mouse" + n(c.a) + n(c.b) + n(c.c);
    case CommandKind::key: return "key" + n(c.a);
    case CommandKind::passes: return "passes" + n(c.a);
    case CommandKind::agents: return "agents";
    case CommandKind::screen: return "screen";
    case CommandKind::status: return "status";
  }
  return "";
}

bool same_commands(const replay::Script& x, const replay::Script& y,
                   bool compare_lines) {
  if (x.commands.size() != y.commands.size()) return false;
  for (std::size_t i = 0; i < x.commands.size(); ++i) {
    const Command& p = x.commands[i];
    const Command& q = y.commands[i];
    if (p.kind != q.kind || p.a != q.a || p.b != q.b || p.c != q.c)
      return false;
    if (compare_lines && p.line != q.line) return false;
  }
  return true;
}

replay::Script read(std::string_view text) {
  std::istringstream in{std::string(text)};
  return replay::read_script(in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const replay::Script script = read(text);

  std::int64_t previous_line = 0;
  for (const Command& c : script.commands) {
    FUZZ_CHECK(in_range(c), "a command's value is out of range");
    FUZZ_CHECK(c.line > previous_line, "command lines do not increase");
    previous_line = c.line;
  }

  if (script.error) {
    const replay::ScriptError& error = *script.error;
    FUZZ_CHECK(error.line >= 1, "an error in memory names no line");
    FUZZ_CHECK(!error.message.empty(), "an error without a message");
    FUZZ_CHECK(error.line > previous_line, "an error before its commands");
    // The lines before the bad one read cleanly, to the same commands.
    std::size_t start = 0;
    for (std::int64_t line = 1; line < error.line; ++line) {
      start = text.find('\n', start);
      FUZZ_CHECK(start != std::string_view::npos, "an error past the end");
      ++start;
    }
    const replay::Script before = read(text.substr(0, start));
    FUZZ_CHECK(!before.error, "the lines before an error do not read");
    FUZZ_CHECK(same_commands(before, script, true),
               "the commands before an error differ from those lines'");
    return 0;
  }

  std::string plain;
  for (const Command& c : script.commands) plain += plain_form(c) + "\n";
  const replay::Script again = read(plain);
  FUZZ_CHECK(!again.error, "a script written out again does not read");
  FUZZ_CHECK(same_commands(again, script, false),
             "a script written out again reads differently");
  return 0;
}
