// Layout files: the map part through the shared grid-map reader, then the
// goal and agent lines.
#include "bench/layouts/layout_file.h"

#include <charconv>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "maps/map_reader.h"
#include "maps/map_writer.h"

namespace bench {

using namespace handrail;

namespace {

// Converts layouts to and from text. LayoutReader lets the map reader consume the grid, carries on
// in the same stream with the goal and exactly AGENT_COUNT agent lines, and finally has
// layout_problem judge the whole. A failure at any stage returns nothing and fills in the error
// text. write_layout emits the parts in the order the reader expects them.
std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The whole word must be a number that fits: "12x" stops early and fails, and too large a value
// sets fault. The test for '-' also refuses "-0", which from_chars would accept.
std::optional<std::int32_t> number(const std::string& word) {
  std::int32_t value = 0;
  const char* end = word.data() + word.size();
  const auto [stop, fault] = std::from_chars(word.data(), end, value);
  if (fault != std::errc{} || stop != end || word[0] == '-') {
    return std::nullopt;
  }
  return value;
}

// "KEYWORD X Y" with two numbers; the cell, or nothing.
std::optional<Cell> cell_line(const std::vector<std::string>& words,
                              const char* keyword) {
  if (words.size() != 3 || words[0] != keyword) return std::nullopt;
  const auto x = number(words[1]);
  const auto y = number(words[2]);
  if (!x || !y) return std::nullopt;
  return Cell{*x, *y};
}

// Serves one read, which uses up the stream. It keeps references to the stream and the name, so
// both must outlive it.
class LayoutReader {
 public:
  LayoutReader(std::istream& in, const std::string& name)
      : in_(in), name_(name) {}

  std::optional<Layout> read(std::string& error) {
    maps::MapReading reading = maps::read_map(in_);
    if (!reading.map) {
      error = maps::describe(name_, *reading.error);
      return std::nullopt;
    }
    // Counting goes on from the map's last line, so that later messages give line numbers of the
    // whole file.
    line_ = reading.last_line;
    // Checked before the copy below, which asks for every cell of the full arena.
    if (reading.map->width() != ARENA_WIDTH ||
        reading.map->height() != ARENA_HEIGHT) {
      return fail(error, "the map must be 120 wide and 128 high");
    }
    Layout layout;
    for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
      for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
        layout.wall[x][y] = reading.map->is_wall(x, y);
      }
    }
    const auto goal = expect(error, "goal", "goal X Y");
    if (!goal) return std::nullopt;
    layout.goal = *goal;
    for (std::int32_t k = 0; k < AGENT_COUNT; ++k) {
      const auto agent = expect(error, "agent", "agent X Y");
      if (!agent) return std::nullopt;
      layout.agents[k] = *agent;
    }
    std::string ignored;
    // Any further line with content counts as one agent too many, whatever it says.
    if (next_words(ignored)) return fail(error, "more than 100 agents");
    const std::string problem = layout_problem(layout);
    // The message carries the number of the last line, because next_words has just read to the end
    // of the stream.
    if (!problem.empty()) return fail(error, problem);
    return layout;
  }

 private:
  // The next line that is neither blank nor a comment, split into words;
  // false at the end of the stream.
  bool next_words(std::string& line) {
    while (std::getline(in_, line)) {
      ++line_;
      // Without this a blank line ending in CR LF would count as content.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t first = line.find_first_not_of(" \t");
      if (first != std::string::npos && line[first] != '#') return true;
    }
    return false;
  }

  // Reads one line and requires it to have the given keyword; form is only the wording for the
  // error message.
  std::optional<Cell> expect(std::string& error, const char* keyword,
                             const char* form) {
    std::string line;
    if (!next_words(line)) {
      fail(error, std::string("ends where '") + form + "' is due");
      return std::nullopt;
    }
    const auto cell = cell_line(words_of(line), keyword);
    if (!cell) fail(error, std::string("expected '") + form + "'");
    return cell;
  }

  // Returning nullopt_t lets read report and return in one statement.
  std::nullopt_t fail(std::string& error, const std::string& message) {
    error = name_ + ":" + std::to_string(line_) + ": " + message;
    return std::nullopt;
  }

  std::istream& in_;
  const std::string& name_;
  // Number of the line read last, counted from 1.
  std::int64_t line_ = 0;
};

}  // namespace

std::optional<Layout> read_layout(std::istream& in, const std::string& name,
                                  std::string& error) {
  return LayoutReader(in, name).read(error);
}

std::optional<Layout> load_layout_file(const std::string& path,
                                       std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  return read_layout(in, path, error);
}

// Writes the layout as it is, without asking layout_problem; one that has a problem gives a file
// that read_layout refuses.
void write_layout(std::ostream& out, const Layout& layout) {
  maps::GridMap map(ARENA_WIDTH, ARENA_HEIGHT);
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      map.set_wall(x, y, layout.wall[x][y]);
    }
  }
  maps::write_map(out, map);
  out << "goal " << layout.goal.x << ' ' << layout.goal.y << '\n';
  for (const Cell& agent : layout.agents) {
    out << "agent " << agent.x << ' ' << agent.y << '\n';
  }
}

bool save_layout_file(const Layout& layout, const std::string& path,
                      std::string& error) {
  std::ofstream out(path, std::ios::binary);
  if (out) write_layout(out, layout);
  // Closed before the final test, so that a failure to write the last buffered text is reported
  // too.
  if (out) out.close();
  if (!out) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace bench
