// The map reader: the header line by line, then the rows, each checked as it
// comes; the first fault ends the reading.
#include "tools/maps/map_reader.h"

#include <charconv>
#include <istream>
#include <sstream>
#include <string_view>

#include "tools/files/bounded_line.h"
#include "tools/files/input_file.h"
#include "tools/files/shown_text.h"

namespace maps {
namespace {

// A row may be up to MAX_MAP_SIDE characters; a line longer than this is
// refused as soon as it passes it, without holding the rest.
constexpr std::size_t MAX_LINE_CHARACTERS = MAX_MAP_SIDE + 64;

using files::LineRead;

LineRead read_line(std::istream& in, std::string& line) {
  return files::read_bounded_line(in, line, MAX_LINE_CHARACTERS);
}

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Text that is empty or all blanks has no first character to cut from, and substr would throw on
  // npos.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A header line "KEY VALUE", split at its whitespace.
struct HeaderLine {
  // Both are views into the line that was split, so they hold only while that string lives
  // unchanged.
  std::string_view key;
  std::string_view value;
};

HeaderLine split_header(std::string_view line) {
  line = trim(line);
  // Only the first gap splits: "height  12 " gives "height" and "12", while "type octile x" gives
  // the value "octile x", which read_type then refuses.
  const std::size_t gap = line.find_first_of(" \t");
  if (gap == std::string_view::npos) return {line, {}};
  return {line.substr(0, gap), trim(line.substr(gap))};
}

// A character as a message shows it: printable ones quoted, others in hex.
std::string shown(char c) {
  // char may be signed, and a byte from 0x80 up would then be negative, spoiling both the range
  // test and the digit lookup.
  const auto byte = static_cast<unsigned char>(c);
  // The range starts above the space, so a blank is shown as byte 0x20 and not as an empty-looking
  // pair of quotes.
  if (byte >= 0x21 && byte < 0x7F) return std::string{"'"} + c + "'";
  constexpr std::string_view digits = "0123456789ABCDEF";
  return std::string{"byte 0x"} + digits[byte >> 4] + digits[byte & 0x0F];
}

// Text of a header line as a message shows it, quoted and safe.
std::string shortened(std::string_view text) {
  return files::quoted_text(text, 24);
}

std::optional<std::int32_t> parse_side(std::string_view text) {
  std::int32_t value = 0;
  // Nine digits reach at most 999999999, which fits in 32 bits, so the conversion below cannot
  // overflow and its result code need not be looked at. Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return std::nullopt;
  // from_chars alone would take a minus sign, and would read "12x" as 12.
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::from_chars(text.data(), text.data() + text.size(), value);
  if (value < 1 || value > MAX_MAP_SIDE) return std::nullopt;
  return value;
}

// Reads one map in a single pass over the stream. Each step returns false through fail(), which
// records the message with the current line number, and result() then packs up either the map or
// that error. A Reader serves one map, since result() moves its contents out.
class Reader {
 public:
  Reader(std::istream& in, std::int64_t first_line)
      : in_(in), next_line_(first_line) {}

  bool read_map() {
    // The order is the file's own, and && stops at the first fault, so read_rows runs only once
    // read_sides has given map_ its size.
    return read_type() && read_sides() && read_map_line() && read_rows();
  }

  // After the map: only blank lines may follow.
  bool only_blank_lines_follow() {
    std::string line;
    for (;;) {
      const LineRead got = next(line);
      if (got == LineRead::end) return true;
      // An overlong line is refused without looking at its content, even if it is all blanks.
      if (got == LineRead::too_long || !trim(line).empty()) {
        return fail("a line after the map's last row (its height is " +
                    std::to_string(map_.height()) + ")");
      }
    }
  }

  // Sets exactly one of map and error; ok must be what the reading steps returned, as error_ is
  // filled only when one of them failed.
  MapReading result(bool ok) {
    MapReading reading;
    reading.last_line = last_line_;
    if (ok) {
      reading.map = std::move(map_);
    } else {
      reading.error = std::move(error_);
    }
    return reading;
  }

 private:
  LineRead next(std::string& line) {
    const LineRead got = read_line(in_, line);
    // The end of the stream is not a line, so it leaves both numbers alone; an overlong line does
    // count. This keeps last_line_ + 1 as the number of the caller's next line after a good map.
    if (got != LineRead::end) last_line_ = next_line_++;
    return got;
  }

  bool fail(std::string message) {
    error_ = MapError{last_line_, std::move(message)};
    return false;
  }

  // A header line; at the end of the stream the error is on the line that
  // should have been there.
  bool header_line(std::string& line, std::string_view wanted) {
    const LineRead got = next(line);
    if (got == LineRead::end) {
      last_line_ = next_line_;
      return fail("the map ends before its line " + std::string{wanted});
    }
    if (got == LineRead::too_long) {
      return fail("expected " + std::string{wanted} + ", found a line of " +
                  std::to_string(MAX_LINE_CHARACTERS) + "+ characters");
    }
    return true;
  }

  bool read_type() {
    std::string line;
    if (!header_line(line, "'type octile'")) return false;
    const HeaderLine header = split_header(line);
    if (header.key != "type") {
      return fail("expected 'type octile', found " + shortened(line));
    }
    if (header.value != "octile") {
      return fail("the map type " + shortened(header.value) + " is not octile");
    }
    return true;
  }

  bool read_sides() {
    std::optional<std::int32_t> height;
    std::optional<std::int32_t> width;
    std::string line;
    // Each turn settles one side or fails, so exactly two lines are read here. A third side line
    // is left to read_map_line, which refuses it.
    while (!height || !width) {
      // This serves the messages only: while the height is missing, a width line is accepted as
      // well.
      const std::string wanted = height ? "'width W'" : "'height H'";
      if (!header_line(line, wanted)) return false;
      const HeaderLine header = split_header(line);
      std::optional<std::int32_t>* side = nullptr;
      if (header.key == "height") side = &height;
      if (header.key == "width") side = &width;
      if (side == nullptr) {
        return fail("expected " + wanted + ", found " + shortened(line));
      }
      // Checked before the assignment, which would otherwise let a second value silently replace
      // the first.
      if (side->has_value()) {
        return fail(shortened(header.key) + " given twice");
      }
      *side = parse_side(header.value);
      // For example, "height 0", "height 4097" and a bare "height" all end here.
      if (!side->has_value()) {
        return fail("the " + std::string{header.key} + " " +
                    shortened(header.value) + " is not a whole number 1.." +
                    std::to_string(MAX_MAP_SIDE));
      }
    }
    // Nothing is allocated until both sides have passed parse_side, which bounds the grid at 4096
    // x 4096 cells of one byte, 16 MiB.
    map_ = GridMap(*width, *height);
    return true;
  }

  bool read_map_line() {
    std::string line;
    if (!header_line(line, "'map'")) return false;
    // Blanks around the word are forgiven here, but not in the rows, where each character is a
    // cell.
    if (trim(line) != "map") {
      return fail("expected the line 'map', found " + shortened(line));
    }
    return true;
  }

  bool read_rows() {
    std::string line;
    for (std::int32_t y = 0; y < map_.height(); ++y) {
      const LineRead got = next(line);
      if (got == LineRead::end) {
        last_line_ = next_line_;
        // y rows have been read by now: with a height of 3 and two rows present, the message says
        // 2 of 3, on the line where the third should be.
        return fail("the map ends after " + std::to_string(y) + " of its " +
                    std::to_string(map_.height()) + " rows");
      }
      if (!read_row(y, got, line)) return false;
    }
    return true;
  }

  bool read_row(std::int32_t y, LineRead got, std::string_view line) {
    const std::string row = "row " + std::to_string(y + 1);
    const std::string width = std::to_string(map_.width());
    // The line limit is 64 characters above the largest side, so an overlong line exceeds any
    // width the map can have.
    if (got == LineRead::too_long) {
      return fail(row + " is longer than the width " + width);
    }
    // Must come before the loop, which indexes the line by x up to the width without checking
    // again.
    if (std::ssize(line) != map_.width()) {
      return fail(row + " has " + std::to_string(line.size()) +
                  " characters; the width is " + width);
    }
    for (std::int32_t x = 0; x < map_.width(); ++x) {
      const char c = line[static_cast<std::size_t>(x)];
      // is_wall_character answers false for any unknown character, so without this test a stray
      // one would become a free cell.
      if (!is_map_character(c)) {
        return fail(row + ", column " + std::to_string(x + 1) + ": " +
                    shown(c) +
                    " is not a map character (.GS passable, @OTW "
                    "walls)");
      }
      map_.set_wall(x, y, is_wall_character(c));
    }
    return true;
  }

  std::istream& in_;
  // The number the next line will get; last_line_ is the one that errors are reported on.
  std::int64_t next_line_;
  std::int64_t last_line_ = 0;
  std::optional<MapError> error_;
  GridMap map_;
};

}  // namespace

bool is_wall_character(char c) {
  return c == '@' || c == 'O' || c == 'T' || c == 'W';
}

bool is_map_character(char c) {
  return c == '.' || c == 'G' || c == 'S' || is_wall_character(c);
}

MapReading read_map(std::istream& in, std::int64_t first_line) {
  Reader reader(in, first_line);
  // Nothing is read beyond the last row, so the stream stays at whatever follows the map.
  return reader.result(reader.read_map());
}

MapReading read_map_text(std::istream& in) {
  Reader reader(in, 1);
  // The text after the rows is looked at only if the map itself was read, so an earlier fault is
  // the one reported.
  return reader.result(reader.read_map() && reader.only_blank_lines_follow());
}

std::string describe(const std::string& file, const MapError& error) {
  return file + ":" + std::to_string(error.line) + ": " + error.message;
}

std::optional<GridMap> load_map_file(const std::string& path,
                                     std::string& error) {
  const std::optional<std::string> bytes =
      files::read_whole_file(path, MAX_MAP_FILE_BYTES, error);
  if (!bytes) return std::nullopt;
  return map_from_text(*bytes, path, error);
}

std::optional<GridMap> map_from_text(const std::string& bytes,
                                     const std::string& path,
                                     std::string& error) {
  std::istringstream in(bytes);
  MapReading reading = read_map_text(in);
  if (reading.error) {
    error = describe(path, *reading.error);
    return std::nullopt;
  }
  // With no error set, result() has filled in the map.
  return std::move(reading.map);
}

}  // namespace maps
