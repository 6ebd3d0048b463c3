// The command line: every option, its argument, and what is refused.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::Mode;

// Gives argument lists to app::parse_command_line and checks the options or the error that comes
// back. Accepted lines are checked field by field, together with what needs_window makes of the
// mode; refused ones stand in a table whose messages are compared whole, so a change of wording in
// the parser needs the same change here. The last test only searches the usage text for options
// and exit statuses.
app::ParsedCommandLine parse(const std::vector<std::string_view>& args) {
  return app::parse_command_line(args);
}

TEST(HeadlessCommandLine, ReadsEachOption) {
  const app::Options none = parse({}).options;
  EXPECT_EQ(none.mode, Mode::interactive);
  EXPECT_TRUE(app::needs_window(none));

  // A lone "-" is taken as the FILE, not as an unknown option.
  const app::ParsedCommandLine headless = parse({"--headless", "-"});
  EXPECT_EQ(headless.error, "");
  EXPECT_EQ(headless.options.mode, Mode::headless);
  EXPECT_EQ(headless.options.file, "-");
  EXPECT_FALSE(app::needs_window(headless.options));

  // Options may stand on either side of the mode they go with. Speed 0 and scale 16 are ends of
  // their accepted ranges, 0..2147483647 and 1..16; the values just outside are in the refused
  // table.
  const app::ParsedCommandLine play = parse(
      {"--speed", "0", "--play", "p.txt", "--scale", "16", "--fullscreen"});
  EXPECT_EQ(play.error, "");
  EXPECT_EQ(play.options.mode, Mode::play);
  EXPECT_EQ(play.options.file, "p.txt");
  EXPECT_EQ(play.options.speed, 0);
  EXPECT_EQ(play.options.scale, 16);
  EXPECT_TRUE(play.options.fullscreen);
  EXPECT_TRUE(app::needs_window(play.options));

  // Of the modes, --hand-over goes with --play alone, and --zoom with those that have a window, so
  // both are tried on a play line.
  const app::ParsedCommandLine handed =
      parse({"--play", "p.txt", "--hand-over", "--zoom"});
  EXPECT_EQ(handed.error, "");
  EXPECT_TRUE(handed.options.hand_over);
  EXPECT_TRUE(handed.options.zoom);
  const app::ParsedCommandLine fitted =
      parse({"--world", "big.png", "--fit", "scale"});
  EXPECT_EQ(fitted.error, "");
  EXPECT_EQ(fitted.options.fit, "scale");

  const app::ParsedCommandLine record = parse({"--record", "--odd name"});
  EXPECT_EQ(record.options.mode, Mode::record);
  EXPECT_EQ(record.options.file, "--odd name");  // an option's value as given
  EXPECT_FALSE(record.options.force);
  // --force is accepted before --record as well as after it, so whether it fits the mode cannot be
  // settled when it is met.
  EXPECT_TRUE(parse({"--force", "--record", "-"}).options.force);
  EXPECT_EQ(parse({"--record", "-", "--force"}).options.file, "-");

  // --help and --version answer whatever follows them.
  EXPECT_TRUE(parse({"--help", "--bogus"}).options.help);
  EXPECT_TRUE(parse({"-h"}).options.help);
  EXPECT_EQ(parse({"-h"}).error, "");
  EXPECT_EQ(parse({"--help", "--bogus"}).error, "");
  // A mode already read does not keep --version from being answered. An unknown option before
  // --help is still refused, as the table below shows: what comes first counts.
  EXPECT_TRUE(parse({"--headless", "x", "--version"}).options.version);
}

// Owns its strings, because parse takes views that must stay valid during the call.
struct Refused {
  std::vector<std::string> args;
  std::string error;
};

TEST(HeadlessCommandLine, RefusesWhatItCannotDo) {
  // Errors that name two modes keep the typed order: --record before --play is told that way
  // round. A window option is named first even when it comes after --headless. A number too large
  // for the range is refused with the same words as one that is no number. Quoted text has control
  // and non-ASCII bytes escaped one by one, so a two-byte character gives \xC3\xA9. Long text is
  // cut to 64 characters before the dots: "--" and 62 of the 70 x's.
  const std::vector<Refused> cases = {
      {{"--headless"}, "--headless needs a FILE"},
      {{"--record"}, "--record needs a FILE"},
      {{"--speed"}, "--speed needs a number N"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-H"}, "unknown option '-H'"},
      {{"--speed=3"}, "unknown option '--speed=3'"},
      {{"maze.map"},
       "unexpected argument 'maze.map'; a map's walls are drawn with --world "
       "'maze.map', a script is played with --play 'maze.map'"},
      {{"--bogus", "--help"}, "unknown option '--bogus'"},
      {{"--speed", "-1"},
       "--speed takes a whole number 0..2147483647, got '-1'"},
      {{"--speed", "fast"},
       "--speed takes a whole number 0..2147483647, got 'fast'"},
      {{"--speed", "99999999999999999999"},
       "--speed takes a whole number 0..2147483647, got "
       "'99999999999999999999'"},
      {{"--scale", "0"}, "--scale takes a whole number 1..16, got '0'"},
      {{"--scale", "17"}, "--scale takes a whole number 1..16, got '17'"},
      {{"--scale", ""}, "--scale takes a whole number 1..16, got ''"},
      {{"--speed", "1", "--speed", "2"}, "--speed given twice"},
      {{"--fullscreen", "--fullscreen"}, "--fullscreen given twice"},
      {{"--headless", "a", "--play", "b"},
       "--headless and --play cannot be combined"},
      {{"--record", "a", "--record", "b"},
       "--record and --record cannot be combined"},
      {{"--headless", "a", "--scale", "2"},
       "--scale is for the window and cannot be used with --headless"},
      {{"--fullscreen", "--headless", "a"},
       "--fullscreen is for the window and cannot be used with --headless"},
      {{"--headless", ""}, "--headless needs a FILE, got ''"},
      // What the person typed, shown on one line and cut when long.
      {{"a\nb\x1B[2J\xC3\xA9"},
       "unexpected argument 'a\\x0Ab\\x1B[2J\\xC3\\xA9'; a map's walls are "
       "drawn with --world 'a\\x0Ab\\x1B[2J\\xC3\\xA9', a script is played "
       "with --play 'a\\x0Ab\\x1B[2J\\xC3\\xA9'"},
      {{"--speed", "1\r"},
       "--speed takes a whole number 0..2147483647, got '1\\x0D'"},
      {{"--" + std::string(70, 'x')},
       "unknown option '--" + std::string(62, 'x') + "...'"},
      {{"--play", ""}, "--play needs a FILE, got ''"},
      {{"--record", ""}, "--record needs a FILE, got ''"},
      {{"--force"}, "--force is for --record only"},
      {{"--force", "--play", "p"}, "--force is for --record only"},
      {{"--headless", "h", "--force"}, "--force is for --record only"},
      {{"--force", "--force", "--record", "r"}, "--force given twice"},
      {{"--record", "r", "--play", "p"},
       "--record and --play cannot be combined"},
      {{"--hand-over"},
       "--hand-over is for --play only: it hands over at the script's end"},
      {{"--record", "r", "--hand-over"},
       "--hand-over is for --play only: it hands over at the script's end"},
      {{"--fit", "crop"},
       "--fit is for --world only: it says how the MAP is fitted"},
      {{"--world", "m.map", "--fit", "stretch"},
       "--fit takes center, crop or scale, got 'stretch'"},
      {{"--world", "m", "--fit", "crop", "--fit", "crop"}, "--fit given twice"},
      {{"--zoom", "--headless", "h"},
       "--zoom is for the window and cannot be used with --headless"},
  };
  for (const Refused& refused : cases) {
    // The views point into the table's strings, which outlive the call.
    const std::vector<std::string_view> args(refused.args.begin(),
                                             refused.args.end());
    // Only the error is compared; the options of a refused line are left unchecked. A mismatch
    // does not stop the loop, so one run shows every case that fails.
    EXPECT_EQ(parse(args).error, refused.error);
  }
}

TEST(HeadlessCommandLine, UsageListsEveryOption) {
  const std::string_view usage = app::usage_text();
  // Options that take a value are searched together with its placeholder, so renaming FILE, N or
  // HOW in the usage text fails here too.
  for (std::string_view option :
       {"--headless FILE", "--play FILE", "--record FILE", "--speed N",
        "--scale N", "--fullscreen", "--hand-over", "--fit HOW", "--zoom",
        "Ctrl+Alt+A", "--help", "--version"}) {
    EXPECT_NE(usage.find(option), std::string_view::npos) << option;
  }
  // Every exit status, each on a line of its own.
  for (std::string_view status :
       {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  "}) {
    // The newline and the spaces around the digit tie it to the start of a line; a bare digit
    // could match a number elsewhere in the text.
    EXPECT_NE(usage.find(status), std::string_view::npos) << status;
  }
}

}  // namespace
