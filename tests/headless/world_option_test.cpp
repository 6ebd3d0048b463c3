// The command line's --world: a map drawn first in the window.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/command_run.h"

namespace {

// The words are views, and the tests here pass string literals, so the text outlives the vector
// whatever the result keeps of it.
app::ParsedCommandLine parse(const std::vector<std::string_view>& args) {
  return app::parse_command_line(args);
}

// The option leaves the mode alone: by itself it stays interactive, and beside --record it stays
// record.
TEST(WorldOption, NamesTheMapForTheWindow) {
  const app::ParsedCommandLine alone = parse({"--world", "maze.map"});
  EXPECT_EQ(alone.error, "");
  EXPECT_EQ(alone.options.world, "maze.map");
  EXPECT_EQ(alone.options.mode, app::Mode::interactive);
  EXPECT_TRUE(app::needs_window(alone.options));

  const app::ParsedCommandLine recorded =
      parse({"--record", "s.txt", "--world", "rooms.png", "--speed", "0"});
  EXPECT_EQ(recorded.error, "");
  EXPECT_EQ(recorded.options.world, "rooms.png");
  EXPECT_EQ(recorded.options.mode, app::Mode::record);
}

// A missing name, an empty one and '-' get three different messages, and the whole text is
// compared. The clash with --headless is tried with --world coming second.
TEST(WorldOption, IsRefusedWhereNoPersonTakesOver) {
  const std::vector<std::pair<std::vector<std::string_view>, std::string>>
      cases = {
          {{"--world"}, "--world needs a MAP file"},
          {{"--world", ""}, "--world needs a MAP file, got ''"},
          {{"--world", "-"},
           "--world reads a MAP file, not standard input ('-')"},
          {{"--world", "a.map", "--world", "b.map"}, "--world given twice"},
          {{"--world", "a.map", "--play", "s.txt"},
           "--world and --play cannot be combined: the script draws its own "
           "walls (handrail-world script MAP makes a script that draws a "
           "map)"},
          {{"--headless", "s.txt", "--world", "a.map"},
           "--world is for the window and cannot be used with --headless"},
      };
  for (const auto& [args, error] : cases) {
    EXPECT_EQ(parse(args).error, error);
  }
}

TEST(WorldOption, IsInTheUsage) {
  EXPECT_NE(app::usage_text().find("--world MAP"), std::string_view::npos);
}

// A map that cannot be used is refused before any window opens: no display
// is needed to hear why, and the status is that of bad input.
TEST(WorldOption, ABadMapIsRefusedWithItsFileAndLineBeforeAnyWindow) {
  const test_support::ScratchDir dir("handrail_world_option");
  const std::string bad = dir / "bad.map";
  std::ofstream(bad) << "type octile\nheight 2\nwidth 3\nmap\n...\n..\n";
  const std::string missing = dir / "missing.map";
  // Control bytes of a header line are shown, never sent to the terminal.
  const std::string raw = dir / "raw.map";
  // The length is spelled out because the text holds a NUL, where a plain C string would end. The
  // first two lines take 26 characters, so 30 covers the whole bad height.
  std::ofstream(raw, std::ios::binary)
      << std::string("type octile\nheight \x1B[2J\0\x07\nwidth 3\n", 30);
  const std::pair<std::string, std::string> cases[] = {
      {bad,
       "handrail: " + bad + ":6: row 2 has 2 characters; the width is 3\n"},
      {missing,
       "handrail: cannot read '" + missing + "': No such file or directory\n"},
      {dir.path().string(),
       "handrail: cannot read '" + dir.path().string() + "': Is a directory\n"},
      {raw, "handrail: " + raw +
                ":2: the height '\\x1B[2J\\x00\\x07' is not a whole number "
                "1..4096\n"},
  };
  for (const auto& [map, message] : cases) {
    // Unsetting the three variables keeps a desktop's own display from hiding a window opened too
    // early. The map's path stands in single quotes for the shell, so it must not contain one.
    const test_support::CommandOutcome outcome = test_support::run_command(
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" HANDRAIL_BINARY
        "' --world '" +
            map + "'",
        dir);
    EXPECT_EQ(outcome.status, 2) << map;
    // All of the error output is compared, so an extra line from a display library would fail this
    // too.
    EXPECT_EQ(outcome.err, message);
  }
}

}  // namespace
