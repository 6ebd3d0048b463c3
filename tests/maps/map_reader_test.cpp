// The map reader over a table of good and bad map texts.
#include "tools/maps/map_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Rows as the test writes them: '#' wall, '.' free.
std::vector<std::string> rows_of(const maps::GridMap& map) {
  std::vector<std::string> rows;
  for (std::int32_t y = 0; y < map.height(); ++y) {
    std::string row;
    for (std::int32_t x = 0; x < map.width(); ++x) {
      // Every wall letter becomes '#' and every passable one '.', so the tables compare walls and
      // not the letters used in the file.
      row.push_back(map.is_wall(x, y) ? '#' : '.');
    }
    rows.push_back(row);
  }
  return rows;
}

// A table case's name as a test name: letters and digits, '_' for the rest.
std::string test_name(std::string name) {
  // isalnum() is undefined for negative values, which a plain char can hold, hence the cast.
  // "lower-case wall" becomes "lower_case_wall".
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The text is the map as a file would hold it; walls is the expected result in the '#' and '.' of
// rows_of().
struct GoodCase {
  const char* name;
  std::string text;
  std::vector<std::string> walls;
};

const std::string HEADER_3X2 = "type octile\nheight 2\nwidth 3\nmap\n";

const GoodCase GOOD_CASES[] = {
    {"passable characters", HEADER_3X2 + ".GS\nSG.\n", {"...", "..."}},
    {"wall characters", HEADER_3X2 + "@OT\nW@O\n", {"###", "###"}},
    {"mixed", HEADER_3X2 + "@.T\n.W.\n", {"#.#", ".#."}},
    {"CR LF line ends",
     "type octile\r\nheight 2\r\nwidth 3\r\nmap\r\n@..\r\n..@\r\n",
     {"#..", "..#"}},
    {"width before height",
     "type octile\nwidth 3\nheight 2\nmap\n...\n@@@\n",
     {"...", "###"}},
    {"no line end after the last row", HEADER_3X2 + "...\n..@", {"...", "..#"}},
    {"blank lines after the map",
     HEADER_3X2 + "...\n...\n\n  \n",
     {"...", "..."}},
    {"tabs and extra spaces in the header",
     "type\toctile \nheight  2\nwidth\t3\nmap \n.@.\n...\n",
     {".#.", "..."}},
    {"leading zeros",
     "type octile\nheight 02\nwidth 003\nmap\n...\n...\n",
     {"...", "..."}},
    {"one cell", "type octile\nheight 1\nwidth 1\nmap\n@\n", {"#"}},
};

class GoodMap : public testing::TestWithParam<GoodCase> {};

TEST_P(GoodMap, GivesItsWalls) {
  std::istringstream in(GetParam().text);
  const maps::MapReading reading = maps::read_map_text(in);
  // The streamed text is evaluated only when the assertion fails, that is, when there is an error
  // to read.
  ASSERT_FALSE(reading.error)
      << reading.error->line << ": " << reading.error->message;
  ASSERT_TRUE(reading.map);
  EXPECT_EQ(rows_of(*reading.map), GetParam().walls);
}

INSTANTIATE_TEST_SUITE_P(Table, GoodMap, testing::ValuesIn(GOOD_CASES),
                         [](const auto& info) {
                           // googletest does not accept spaces or punctuation in test names. Two
                           // cases whose names differ only in such characters would end up with
                           // the same name, so keep them distinct.
                           return test_name(info.param.name);
                         });

struct BadCase {
  const char* name;
  std::string text;
  std::int64_t line;
  std::string message;  // the whole message
};

const BadCase BAD_CASES[] = {
    {"empty file", "", 1, "the map ends before its line 'type octile'"},
    {"missing type line", "height 2\nwidth 3\nmap\n...\n...\n", 1,
     "expected 'type octile', found 'height 2'"},
    {"another type", "type tile\nheight 2\nwidth 3\nmap\n", 1,
     "the map type 'tile' is not octile"},
    {"missing height line", "type octile\nwidth 3\nmap\n...\n", 3,
     "expected 'height H', found 'map'"},
    {"missing width line", "type octile\nheight 2\nmap\n...\n", 3,
     "expected 'width W', found 'map'"},
    {"height twice", "type octile\nheight 2\nheight 2\n", 3,
     "'height' given twice"},
    {"height not a number", "type octile\nheight two\nwidth 3\n", 2,
     "the height 'two' is not a whole number 1..4096"},
    {"negative width", "type octile\nheight 2\nwidth -3\n", 3,
     "the width '-3' is not a whole number 1..4096"},
    {"zero height", "type octile\nheight 0\nwidth 3\n", 2,
     "the height '0' is not a whole number 1..4096"},
    {"side too large", "type octile\nheight 4097\nwidth 3\n", 2,
     "the height '4097' is not a whole number 1..4096"},
    {"missing map line", HEADER_3X2.substr(0, 29) + "...\n", 4,
     "expected the line 'map', found '...'"},
    {"header cut short", "type octile\nheight 2\n", 3,
     "the map ends before its line 'width W'"},
    {"short row", HEADER_3X2 + "...\n..\n", 6,
     "row 2 has 2 characters; the width is 3"},
    {"long row", HEADER_3X2 + "....\n...\n", 5,
     "row 1 has 4 characters; the width is 3"},
    {"height larger than the rows", HEADER_3X2 + "...\n", 6,
     "the map ends after 1 of its 2 rows"},
    {"height smaller than the rows", HEADER_3X2 + "...\n...\n...\n", 7,
     "a line after the map's last row (its height is 2)"},
    {"non-map character", HEADER_3X2 + "...\n.x.\n", 6,
     "row 2, column 2: 'x' is not a map character (.GS passable, @OTW walls)"},
    {"space in a row", HEADER_3X2 + ". .\n...\n", 5,
     "row 1, column 2: byte 0x20 is not a map character (.GS passable, @OTW "
     "walls)"},
    {"lower-case wall", HEADER_3X2 + "...\n..o\n", 6,
     "row 2, column 3: 'o' is not a map character (.GS passable, @OTW walls)"},
    {"row far too long",
     HEADER_3X2 + std::string(maps::MAX_MAP_SIDE + 100, '.') + "\n", 5,
     "row 1 is longer than the width 3"},
};

class BadMap : public testing::TestWithParam<BadCase> {};

TEST_P(BadMap, IsRefusedAtItsLine) {
  std::istringstream in(GetParam().text);
  const maps::MapReading reading = maps::read_map_text(in);
  // A refused text gives no map at all, not the rows read before the fault.
  EXPECT_FALSE(reading.map);
  ASSERT_TRUE(reading.error);
  // Comparing the whole description checks the line, the message and the "file:line: message" form
  // together.
  EXPECT_EQ(
      maps::describe("bad.map", *reading.error),
      "bad.map:" + std::to_string(GetParam().line) + ": " + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Table, BadMap, testing::ValuesIn(BAD_CASES),
                         [](const auto& info) {
                           return test_name(info.param.name);
                         });

// read_map() lets other content follow the map, where read_map_text() refuses a further line that
// is not blank. It must not consume anything past the end of the last row, or the caller would
// lose the start of its own lines.
TEST(ReadMap, StopsAfterTheLastRowAndLeavesTheRestInTheStream) {
  std::istringstream in(HEADER_3X2 + "@..\n..@\ngoal 1 1\nagents 3\n");
  const maps::MapReading reading = maps::read_map(in);
  ASSERT_TRUE(reading.map);
  EXPECT_EQ(rows_of(*reading.map), (std::vector<std::string>{"#..", "..#"}));
  // Four header lines and two rows.
  EXPECT_EQ(reading.last_line, 6);
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "goal 1 1");
}

TEST(ReadMap, NumbersLinesFromTheLineTheCallerIsAt) {
  std::istringstream in(HEADER_3X2 + "...\n.?.\n");
  const maps::MapReading reading = maps::read_map(in, 11);
  ASSERT_TRUE(reading.error);
  EXPECT_EQ(reading.error->line, 16);
}

TEST(LoadMapFile, NamesTheFileInItsErrors) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "maps_reader_test.map")
          .string();
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream(path) << HEADER_3X2 << "...\n";
  std::string error;
  EXPECT_FALSE(maps::load_map_file(path, error));
  std::filesystem::remove(path);
  EXPECT_EQ(error, path + ":6: the map ends after 1 of its 2 rows");
  // The file is gone by now, so this load fails on opening. The same error string is passed again,
  // and the exact comparison shows that the old message is replaced, not added to.
  EXPECT_FALSE(maps::load_map_file(path, error));
  EXPECT_EQ(error, "cannot read '" + path + "': No such file or directory");
}

}  // namespace
