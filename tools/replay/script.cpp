// The script reader: line by line, each line checked and turned into at most
// one compact command. The first error stops the reading.
#include "tools/replay/script.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <istream>
#include <span>
#include <string_view>

#include "tools/files/bounded_line.h"
#include "tools/files/shown_text.h"

namespace replay {
namespace {

// Turns script text into checked commands, guided by the COMMANDS table. read_script takes one
// bounded line at a time and gives it to parse_line, which checks the bytes, splits the words,
// finds the table row and has the arguments checked against that row's ranges. The checking
// helpers return an error message, or nothing when all is well; parse_number is the other way
// round and returns nothing for a word that is no number. read_script adds the line number to the
// first error and stops there.
struct Argument {
  std::string_view name;
  std::int32_t min;
  std::int32_t max;
  std::string_view range;  // as a user would write it
  bool optional = false;
};

// The arguments are a view of one of the arrays below, which must outlive it. Optional arguments
// have to come last, since parsing ends at the first one left out.
struct CommandForm {
  std::string_view name;
  CommandKind kind;
  std::span<const Argument> arguments;
  std::string_view usage;
};

// Position decides the field: the first argument fills Command::a, the second b, the third c. The
// range text is separate from the limits and must be changed with them.
constexpr std::array MOUSE_ARGUMENTS = {
    Argument{"X", 0, MAX_MOUSE_X, "0..319"},
    Argument{"Y", 0, MAX_MOUSE_Y, "0..199"},
    Argument{"B", 0, MAX_MOUSE_BUTTONS, "0..7", true},
};
constexpr std::array KEY_ARGUMENTS = {
    Argument{"C", 0, MAX_KEY_CODE, "0..0xFFFF"},
};
constexpr std::array PASSES_ARGUMENTS = {
    Argument{"N", 1, MAX_PASSES, "1..2147483647"},
};

// An empty argument list makes any further word an error.
constexpr std::array COMMANDS = {
    CommandForm{"mouse", CommandKind::mouse, MOUSE_ARGUMENTS, "X Y [B]"},
    CommandForm{"key", CommandKind::key, KEY_ARGUMENTS, "C"},
    CommandForm{"passes", CommandKind::passes, PASSES_ARGUMENTS, "N"},
    CommandForm{"agents", CommandKind::agents, {}, "no words"},
    CommandForm{"screen", CommandKind::screen, {}, "no words"},
    CommandForm{"status", CommandKind::status, {}, "no words"},
};

// A command, its arguments and one more word, to tell that there are too many.
constexpr std::size_t MAX_WORDS = 5;
constexpr std::size_t MAX_QUOTED_CHARACTERS = 24;

// Concatenation for messages.
std::string join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

using files::LineRead;

LineRead read_line(std::istream& in, std::string& line) {
  return files::read_bounded_line(in, line, MAX_LINE_CHARACTERS);
}

std::string hex_byte(unsigned char byte) {
  constexpr std::string_view digits = "0123456789ABCDEF";
  return std::string{"0x"} + digits[byte >> 4] + digits[byte & 0x0F];
}

// Plain ASCII only; tab is the one control character a line may hold.
std::optional<std::string> check_characters(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    // A plain char may be signed, and bytes from 0x80 up would then compare as negative.
    const auto byte = static_cast<unsigned char>(line[i]);
    // Columns count from 1, and a tab counts as one.
    const std::string column = std::to_string(i + 1);
    if (byte == 0) return join({"NUL byte at column ", column});
    if (byte >= 0x80) {
      return join({"non-ASCII byte ", hex_byte(byte), " at column ", column});
    }
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      return join(
          {"control character ", hex_byte(byte), " at column ", column});
    }
  }
  return std::nullopt;
}

// Up to MAX_WORDS words of the line before any comment.
std::size_t split_words(std::string_view line,
                        std::array<std::string_view, MAX_WORDS>& words) {
  // Without a '#', find returns npos and the whole line stays. The mark needs no space before it:
  // "passes 3#x" leaves "passes" and "3".
  line = line.substr(0, line.find('#'));
  std::size_t count = 0;
  std::size_t pos = 0;
  while (count < MAX_WORDS) {
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string_view::npos) break;
    // The last word may have no blank after it; min then turns npos into the line's length.
    const std::size_t end =
        std::min(line.find_first_of(" \t", pos), line.size());
    // The words are views into the caller's line and are valid only while it is unchanged.
    words[count++] = line.substr(pos, end - pos);
    pos = end;
  }
  return count;
}

// A word as the user wrote it, safe to show, shortened when long.
std::string quoted(std::string_view word) {
  return files::quoted_text(word, MAX_QUOTED_CHARACTERS - 3);
}

int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Above both bases, so the caller's digit test rejects the character.
  return 99;
}

// Decimal, or hexadecimal after 0x / 0X; no sign. A value above max comes
// back as max + 1, however many digits it has.
std::optional<std::int64_t> parse_number(std::string_view word,
                                         std::int32_t max) {
  int base = 10;
  // A bare "0x" is too short to count as hexadecimal and fails as a decimal at the 'x'.
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  if (word.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (char c : word) {
    const int digit = digit_value(c);
    if (digit >= base) return std::nullopt;
    // Clamping after each digit keeps the next multiplication within 64 bits. With max 319,
    // "99999" runs 9, 99, 320, 320, 320 and is still seen as too large.
    value = std::min<std::int64_t>(value * base + digit, std::int64_t{max} + 1);
  }
  return value;
}

std::optional<std::string> parse_argument(const Argument& argument,
                                          std::string_view word,
                                          std::int32_t& value) {
  const std::optional<std::int64_t> number = parse_number(word, argument.max);
  if (!number) {
    return join({argument.name, " must be a number ", argument.range, ", got ",
                 quoted(word)});
  }
  if (*number < argument.min || *number > argument.max) {
    // The user's own word is shown because the number may have been clamped. It parsed as a
    // number, so it holds only digits, hex letters and perhaps an x; only a long one needs
    // quoting.
    std::string shown{word};
    if (shown.size() > MAX_QUOTED_CHARACTERS) shown = quoted(word);
    return join({argument.name, " must be ", argument.range, ", got ", shown});
  }
  value = static_cast<std::int32_t>(*number);
  return std::nullopt;
}

std::optional<std::string> parse_arguments(
    const CommandForm& form, std::span<const std::string_view> words,
    Command& command) {
  const std::string head = join({"'", form.name, "' takes ", form.usage});
  // The words here exclude the command name, so this index is the first word too many.
  if (words.size() > form.arguments.size()) {
    return join(
        {head, ", got extra word ", quoted(words[form.arguments.size()])});
  }
  std::int32_t* const values[] = {&command.a, &command.b, &command.c};
  for (std::size_t i = 0; i < form.arguments.size(); ++i) {
    const Argument& argument = form.arguments[i];
    if (i >= words.size()) {
      // The field keeps its default: "mouse 10 20" leaves c at 0.
      if (argument.optional) break;
      return join({head, ", ", argument.name, " is missing"});
    }
    if (auto error = parse_argument(argument, words[i], *values[i])) {
      return error;
    }
  }
  return std::nullopt;
}

// Turns one line into a command, or nothing for a blank or comment line.
std::optional<std::string> parse_line(std::string_view line,
                                      std::optional<Command>& command) {
  if (auto error = check_characters(line)) return error;
  std::array<std::string_view, MAX_WORDS> words;
  const std::size_t count = split_words(line, words);
  if (count == 0) return std::nullopt;
  for (const CommandForm& form : COMMANDS) {
    if (words[0] != form.name) continue;
    // Set before the arguments are checked, so after an error the command may be half filled;
    // read_script returns without using it.
    command = Command{.kind = form.kind};
    return parse_arguments(
        form, std::span<const std::string_view>{words}.subspan(1, count - 1),
        *command);
  }
  return join({"unknown command ", quoted(words[0])});
}

}  // namespace

Script read_script(std::istream& in) {
  Script script;
  std::string line;
  std::int64_t number = 0;
  while (true) {
    const LineRead read = read_line(in, line);
    if (read == LineRead::end) break;
    // Blank and comment lines count too, so the numbers match the script as an editor shows it.
    ++number;
    if (read == LineRead::too_long) {
      script.error = ScriptError{
          number, join({"line is longer than ",
                        std::to_string(MAX_LINE_CHARACTERS), " characters"})};
      return script;
    }
    std::optional<Command> command;
    if (auto error = parse_line(line, command)) {
      script.error = ScriptError{number, std::move(*error)};
      return script;
    }
    if (command) {
      command->line = number;
      script.commands.push_back(*command);
    }
  }
  if (in.bad()) {
    script.error = ScriptError{
        0, join({"reading failed after line ", std::to_string(number)})};
  }
  return script;
}

}  // namespace replay
