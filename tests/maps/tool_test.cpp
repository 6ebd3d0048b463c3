// handrail-world as a user runs it: what each command writes, and what it
// refuses, with which status.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/command_run.h"
#include "tools/maps/generators.h"
#include "tools/maps/map_reader.h"
#include "tools/maps/map_writer.h"

namespace {

using test_support::CommandOutcome;

// Runs the built tool through the shell and compares its exit status, its output and the first
// line of its errors with what is expected. The fixture gives each test a new scratch directory;
// path names files in it, and tool starts the binary with the given arguments. Expected maps are
// made by calling the generator and writer directly, and saved ones are read back with the reader,
// so the command line is held to the same results as the library.
class WorldTool : public ::testing::Test {
 protected:
  std::string path(const std::string& name) { return dir_ / name; }

  // Runs the tool with the arguments, already quoted for the shell.
  CommandOutcome tool(const std::string& args) {
    // The binary's path is a string literal joined in at compile time. The single quotes let it
    // hold spaces, but not a single quote of its own.
    return test_support::run_command("'" HANDRAIL_WORLD_BINARY "' " + args,
                                     dir_);
  }

  test_support::ScratchDir dir_{"handrail_world_tool"};
};

TEST_F(WorldTool, MazeWritesTheGeneratorsMapOrItsScript) {
  maps::MazeRequest request;
  request.kind = maps::MazeKind::division;
  request.seed = 9;
  request.corridor = 2;
  std::ostringstream expected;
  maps::write_map(expected, maps::generate_maze(request));

  // The output is chosen in three ways here: by --as map, by a file name ending in .map, and by
  // neither, which gives the script.
  const CommandOutcome as_map =
      tool("maze --kind division --seed 9 --corridor 2 --as map");
  EXPECT_EQ(as_map.status, 0) << as_map.err;
  EXPECT_EQ(as_map.out, expected.str());

  const CommandOutcome to_file = tool(
      "maze --kind division --seed 9 --corridor 2 -o '" + path("m.map") + "'");
  EXPECT_EQ(to_file.status, 0) << to_file.err;
  EXPECT_EQ(test_support::file_text(path("m.map")), expected.str())
      << "a .map file gets the map";

  const CommandOutcome script =
      tool("maze --kind division --seed 9 --corridor 2");
  EXPECT_EQ(script.status, 0);
  EXPECT_EQ(script.out.rfind("# handrail world: a division maze, seed 9, "
                             "corridor 2\n",
                             0),
            0u)
      << script.out.substr(0, 200);
  EXPECT_NE(script.out.find("\nmouse "), std::string::npos);
}

TEST_F(WorldTool, SaveKeepsTheWallsAScriptDrew) {
  // The button stays down from (30, 40) to (31, 40) with a pass at each, so both cells become
  // walls before it is released.
  std::ofstream(path("s.txt")) << "mouse 30 40 1\npasses 1\nmouse 31 40 1\n"
                                  "passes 1\nmouse 31 40 0\npasses 1\n";
  const CommandOutcome saved = tool("save '" + path("s.txt") + "'");
  ASSERT_EQ(saved.status, 0) << saved.err;
  std::istringstream text(saved.out);
  const maps::MapReading reading = maps::read_map_text(text);
  ASSERT_TRUE(reading.map);
  EXPECT_TRUE(reading.map->is_wall(30, 40));
  EXPECT_TRUE(reading.map->is_wall(31, 40));
  // The arena is 120 x 128 and its frame one cell thick: 2 * 120 + 2 * 126 = 492. The exact total
  // also shows that nothing else was saved as a wall.
  EXPECT_EQ(reading.map->wall_count(), 492 + 2) << "the frame and two cells";
}

struct Refusal {
  std::string args;
  int status;
  std::string err;  // its first line
};

TEST_F(WorldTool, RefusesWhatItCannotDo) {
  std::ofstream(path("bad.map")) << "type octile\nheight 1\nwidth 2\nmap\n.#\n";
  std::ofstream(path("bad.txt")) << "mouse 400 1\n";
  // Built inside the test because some rows need paths in the scratch directory. Status 2 stands
  // for refused arguments or input, 3 for output that cannot be written. /dev/full can be opened
  // but fails when written to, so that row needs errors after opening to be noticed. In the rows
  // with printf the shell makes the real control bytes, while the expected text has them spelled
  // out, as in \x1B.
  const Refusal refusals[] = {
      {"", 2, "handrail-world: a command is needed: script, maze or save"},
      {"draw x", 2, "handrail-world: unknown command 'draw'"},
      {"script", 2, "handrail-world: script takes one MAP"},
      {"script a b", 2, "handrail-world: script takes one MAP"},
      {"script x --fit stretch", 2,
       "handrail-world: --fit takes center, crop or scale; got 'stretch'"},
      {"script '" + path("bad.map") + "'", 2,
       path("bad.map") + ":5: row 1, column 2: '#' is not a map character "
                         "(.GS passable, @OTW walls)"},
      {"script '" + path("none.map") + "'", 2,
       "cannot read '" + path("none.map") + "': No such file or directory"},
      {"script '" + dir_.path().string() + "'", 2,
       "cannot read '" + dir_.path().string() + "': Is a directory"},
      {"save '" + dir_.path().string() + "'", 2,
       "handrail-world: cannot read '" + dir_.path().string() +
           "': Is a directory"},
      {"maze --kind perfect --seed 1 -o ''", 2,
       "handrail-world: -o needs a FILE, got ''"},
      {"save x --force --force", 2, "handrail-world: --force given twice"},
      {"maze --seed 1", 2,
       "handrail-world: maze needs --kind division|perfect|rooms|spiral|"
       "blocks"},
      {"maze --kind perfect", 2,
       "handrail-world: maze needs --seed N, a whole number"},
      {"maze --kind perfect --seed -5", 2,
       "handrail-world: --seed takes a whole number 0..18446744073709551615, "
       "never below 0; got '-5'"},
      {"maze --kind perfect --seed 1x", 2,
       "handrail-world: --seed takes a whole number 0..18446744073709551615; "
       "got '1x'"},
      {"maze --kind perfect --seed 1 --corridor 17", 2,
       "handrail-world: --corridor takes a width of 1..16 cells; got '17'"},
      {"maze --kind perfect --seed 1 --corridor 40", 2,
       "handrail-world: --corridor takes a width of 1..16 cells; got '40'"},
      {"maze --kind perfect --seed 1 --density 5", 2,
       "handrail-world: --density is for --kind blocks"},
      {"maze --kind blocks --seed 1 --density 95", 2,
       "handrail-world: --density takes a percentage of 1..90; got '95'"},
      {"maze --kind perfect --seed 1 --as png", 2,
       "handrail-world: --as takes map or script"},
      {"maze --kind perfect --seed 1 --seed 2", 2,
       "handrail-world: --seed given twice"},
      {"maze --kind perfect --seed 1 --colour red", 2,
       "handrail-world: unknown option '--colour'"},
      // Control bytes are shown, never sent to the terminal.
      {"\"$(printf '\\033[2J')\" x", 2,
       "handrail-world: unknown command '\\x1B[2J'"},
      {"maze --kind perfect --seed 1 \"$(printf -- '--\\033]0;x\\007')\"", 2,
       "handrail-world: unknown option '--\\x1B]0;x\\x07'"},
      {"save '" + path("bad.txt") + "'", 2,
       path("bad.txt") + ":1: X must be 0..319, got 400"},
      {"maze --kind perfect --seed 1 -o /nonexistent-dir/m.map", 3,
       "handrail-world: cannot write '/nonexistent-dir/m.map': No such file "
       "or directory"},
      {"maze --kind perfect --seed 1 -o /dev/full", 3,
       "handrail-world: cannot write '/dev/full': No space left on device"},

  };
  for (const Refusal& refusal : refusals) {
    const CommandOutcome outcome = tool(refusal.args);
    EXPECT_EQ(outcome.status, refusal.status) << refusal.args;
    // With no newline, find gives npos and substr keeps the whole text, so an empty error output
    // is compared as empty.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), refusal.err)
        << refusal.args;
  }
}

// A map is read once, through the one descriptor it is opened with: from
// a pipe, /dev/stdin or a process substitution as from the file itself.
TEST_F(WorldTool, ReadsAMapThroughAPipeAsFromTheFile) {
  const std::string map =
      "'" + std::string(HANDRAIL_SOURCE_DIR) + "/examples/maps/perfect.map'";
  const CommandOutcome from_file = tool("script " + map);
  ASSERT_EQ(from_file.status, 0) << from_file.err;
  // The script's first line names the map; the rest is the drawing.
  const auto drawing = [](const std::string& script) {
    // The newline itself is kept. Text without one would make substr throw, so the status is
    // asserted before this is called.
    return script.substr(script.find('\n'));
  };
  const std::string world = "'" HANDRAIL_WORLD_BINARY "'";
  // Process substitution needs bash, hence the bash -c below. In the pipeline the status is that
  // of the last command, which is the tool.
  const std::string commands[] = {
      world + " script /dev/stdin <" + map,
      world + " script - <" + map,
      "cat " + map + " | " + world + " script /dev/stdin",
      world + " script <(cat " + map + ")",
  };
  for (const std::string& command : commands) {
    // The command has single quotes of its own, and each must close the outer string, add an
    // escaped quote and open it again: 'a' turns into '\''a'\''. The final closing quote is added
    // where the command is run.
    std::string quoted = "'";
    for (char c : command)
      quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const CommandOutcome piped =
        test_support::run_command("bash -c " + quoted + "'", dir_);
    ASSERT_EQ(piped.status, 0) << command << ": " << piped.err;
    EXPECT_EQ(drawing(piped.out), drawing(from_file.out)) << command;
  }
}

}  // namespace
