// Reading scripts: what a line may say, and the message and status 2 for
// everything it may not, with nothing run.
#include "tools/replay/script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "pc/front_end.h"
#include "script_run.h"
#include "tools/replay/runner.h"

namespace {

using replay::CommandKind;
using replay::MAX_LINE_CHARACTERS;

replay::Script read(const std::string& text) {
  std::istringstream in{text};
  return replay::read_script(in);
}

// The fields of one parsed command. The operands stand in a, b and c in the order written, X, Y
// and B for mouse, and those a command does not have are 0. Lines count from 1 and include blank
// and comment lines.
struct Expected {
  CommandKind kind;
  std::int32_t a, b, c;
  std::int64_t line;
};

TEST(HeadlessScript, ReadsEveryNumberFormAndLineShape) {
  const replay::Script script = read(
      "# a comment line\n"
      "mouse 0X13f 0199 7\r\n"  // hex of either case, leading zeros decimal
      "\t mouse\t5  6 \t# B left out, comment after\n"
      "\n"
      "key 0x3920\n"
      "key 010\n"
      "key 0xFFFF\n"
      "   \r\n"
      "passes 2147483647\n"
      "passes 0x7FFFFFFF\n"
      "agents\n"
      "screen#no space needed before a comment\n"
      "status");  // the last line needs no line end
  // The message is streamed only when the assertion fails, which is when error holds a value, so
  // the dereference never meets an empty one.
  ASSERT_FALSE(script.error) << script.error->message;
  const std::vector<Expected> expected = {
      {CommandKind::mouse, 319, 199, 7, 2},
      {CommandKind::mouse, 5, 6, 0, 3},
      {CommandKind::key, 0x3920, 0, 0, 5},
      {CommandKind::key, 10, 0, 0, 6},
      {CommandKind::key, 0xFFFF, 0, 0, 7},
      {CommandKind::passes, 2147483647, 0, 0, 9},
      {CommandKind::passes, 2147483647, 0, 0, 10},
      {CommandKind::agents, 0, 0, 0, 11},
      {CommandKind::screen, 0, 0, 0, 12},
      {CommandKind::status, 0, 0, 0, 13},
  };
  // This has to stop the test on a mismatch, since the loop below indexes both lists by the
  // expected size.
  ASSERT_EQ(script.commands.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const replay::Command& got = script.commands[i];
    const Expected& want = expected[i];
    EXPECT_EQ(got.kind, want.kind) << i;
    EXPECT_EQ(got.a, want.a) << i;
    EXPECT_EQ(got.b, want.b) << i;
    EXPECT_EQ(got.c, want.c) << i;
    EXPECT_EQ(got.line, want.line) << i;
  }
}

TEST(HeadlessScript, TakesLinesUpToTheLengthCap) {
  // One '#' and MAX_LINE_CHARACTERS - 1 letters make a line of exactly the cap. The variants show
  // that neither LF nor CR LF counts towards it, that the end of input may close the line, and
  // that the count starts afresh on each line.
  const std::string longest = "#" + std::string(MAX_LINE_CHARACTERS - 1, 'x');
  for (const std::string& text :
       {longest + "\n", longest + "\r\n", longest, "key 1\n" + longest}) {
    const replay::Script script = read(text);
    EXPECT_FALSE(script.error) << script.error->message;
  }
}

struct BadScript {
  std::string script;
  // Held without its line feed, which the test adds when comparing.
  std::string message;  // what goes to standard error
};

// The '#' comes on top of MAX_LINE_CHARACTERS letters, so the line is one character over the cap,
// and being a comment does not excuse it.
std::string overlong_line() {
  return "#" + std::string(MAX_LINE_CHARACTERS, 'x') + "\n";
}

const std::string LONG_LINE_MESSAGE = "line is longer than " +
                                      std::to_string(MAX_LINE_CHARACTERS) +
                                      " characters";

// A long word is quoted as its first 21 characters and "...". Some numbers are picked to look
// valid if they wrapped: 4294967296 would become 0 in 32 bits and 18446744073709551617 would
// become 1 in 64. Columns count from 1, so in "# caf" plus 0xC3 the bad byte is at 6. The NUL case
// passes its length, 8, because a plain literal would end at the NUL.
TEST(HeadlessScript, RejectsBadLinesWithTheLineAndNothingRun) {
  const std::vector<BadScript> cases = {
      // commands
      {"jump 1\n", "s.txt:1: unknown command 'jump'"},
      {"MOUSE 1 2\n", "s.txt:1: unknown command 'MOUSE'"},
      {"0x20\n", "s.txt:1: unknown command '0x20'"},
      {"a_very_long_command_name_indeed\n",
       "s.txt:1: unknown command 'a_very_long_command_n...'"},
      // missing and extra words; the line counts blank and comment lines
      {"# top\n\nmouse 1\n", "s.txt:3: 'mouse' takes X Y [B], Y is missing"},
      {"mouse\n", "s.txt:1: 'mouse' takes X Y [B], X is missing"},
      {"key\n", "s.txt:1: 'key' takes C, C is missing"},
      {"passes # 5\n", "s.txt:1: 'passes' takes N, N is missing"},
      {"mouse 1 2 3 4\n", "s.txt:1: 'mouse' takes X Y [B], got extra word '4'"},
      {"key 1 2 3 4 5 6 7 8 9\n", "s.txt:1: 'key' takes C, got extra word '2'"},
      {"passes 1 x\n", "s.txt:1: 'passes' takes N, got extra word 'x'"},
      {"status now\n",
       "s.txt:1: 'status' takes no words, got extra word 'now'"},
      {"agents 1\n", "s.txt:1: 'agents' takes no words, got extra word '1'"},
      {"screen 0\n", "s.txt:1: 'screen' takes no words, got extra word '0'"},
      // out of range, including values that wrap a 32- or 64-bit number
      {"mouse 320 0\n", "s.txt:1: X must be 0..319, got 320"},
      {"mouse 0 200\n", "s.txt:1: Y must be 0..199, got 200"},
      {"mouse 0 0 8\n", "s.txt:1: B must be 0..7, got 8"},
      {"key 0x10000\n", "s.txt:1: C must be 0..0xFFFF, got 0x10000"},
      {"key 65536\n", "s.txt:1: C must be 0..0xFFFF, got 65536"},
      {"passes 0\n", "s.txt:1: N must be 1..2147483647, got 0"},
      {"passes 000\n", "s.txt:1: N must be 1..2147483647, got 000"},
      {"passes 2147483648\n",
       "s.txt:1: N must be 1..2147483647, got 2147483648"},
      {"passes 0x80000000\n",
       "s.txt:1: N must be 1..2147483647, got 0x80000000"},
      {"mouse 4294967296 0\n", "s.txt:1: X must be 0..319, got 4294967296"},
      {"key 0x100000000\n", "s.txt:1: C must be 0..0xFFFF, got 0x100000000"},
      {"key 18446744073709551617\n",
       "s.txt:1: C must be 0..0xFFFF, got 18446744073709551617"},
      {"passes 99999999999999999999999999999999\n",
       "s.txt:1: N must be 1..2147483647, got '999999999999999999999...'"},
      // not numbers
      {"mouse a 1\n", "s.txt:1: X must be a number 0..319, got 'a'"},
      {"mouse -1 0\n", "s.txt:1: X must be a number 0..319, got '-1'"},
      {"mouse 0 +1\n", "s.txt:1: Y must be a number 0..199, got '+1'"},
      {"key 0x\n", "s.txt:1: C must be a number 0..0xFFFF, got '0x'"},
      {"key 0xG1\n", "s.txt:1: C must be a number 0..0xFFFF, got '0xG1'"},
      {"key 1F\n", "s.txt:1: C must be a number 0..0xFFFF, got '1F'"},
      {"key 1.5\n", "s.txt:1: C must be a number 0..0xFFFF, got '1.5'"},
      {"key 0b1\n", "s.txt:1: C must be a number 0..0xFFFF, got '0b1'"},
      {"passes 1e3\n", "s.txt:1: N must be a number 1..2147483647, got '1e3'"},
      {"passes 1,000\n",
       "s.txt:1: N must be a number 1..2147483647, got '1,000'"},
      // characters, in comments too
      {std::string{"status\0\n", 8}, "s.txt:1: NUL byte at column 7"},
      {"key 1\n# caf\xC3\xA9\n", "s.txt:2: non-ASCII byte 0xC3 at column 6"},
      {"status\fnow\n", "s.txt:1: control character 0x0C at column 7"},
      {"status\rstatus\n", "s.txt:1: control character 0x0D at column 7"},
      {"status\r\r\n", "s.txt:1: control character 0x0D at column 7"},
      // an overlong line, and line numbers over CR LF lines
      {"status\n" + overlong_line(), "s.txt:2: " + LONG_LINE_MESSAGE},
      {"#" + std::string(MAX_LINE_CHARACTERS, 'x'),
       "s.txt:1: " + LONG_LINE_MESSAGE},
      {"status\r\n\r\n# x\r\njump\r\n", "s.txt:4: unknown command 'jump'"},
      // the first error is the one reported
      {"status\nkey\njump\n", "s.txt:2: 'key' takes C, C is missing"},
  };
  for (const BadScript& bad : cases) {
    // A key left waiting shows whether the machine was powered on again.
    pc::power_on();
    // Every case starts with exactly this one key in the buffer, so the count of 1 checked below
    // means that it was neither taken nor cleared and that no other key was added.
    pc::type_key(0x1234);
    const headless_test::ScriptRun result = headless_test::run(bad.script);
    EXPECT_EQ(result.status, 2) << bad.message;
    EXPECT_EQ(result.err, bad.message + "\n");
    EXPECT_EQ(result.out, "") << bad.message;
    EXPECT_EQ(pc::keys_waiting(), 1) << bad.message;
    // No key check was answered, so the program did not get as far as its first one, even where
    // good lines come before the bad one, as in "status\nkey\njump\n".
    EXPECT_EQ(pc::key_checks_answered(), 0) << bad.message;
  }
}

// A stream whose one line never ends, counting the characters it gave.
class EndlessLine : public std::streambuf {
 public:
  // Goes up by one for each refill, and a refill holds one character, so it also counts a
  // character that was only peeked at.
  std::int64_t given = 0;

 protected:
  // Offers the same single character again each time and never reports the end of input. A reader
  // that waited for the line to end would not return.
  int_type underflow() override {
    ++given;
    setg(&c_, &c_, &c_ + 1);
    return traits_type::to_int_type(c_);
  }

 private:
  char c_ = '#';
};

TEST(HeadlessScript, RejectsAnEndlessLineWithoutReadingItAll) {
  EndlessLine line;
  std::istream in{&line};
  const replay::Script script = replay::read_script(in);
  ASSERT_TRUE(script.error);
  EXPECT_EQ(script.error->line, 1);
  EXPECT_EQ(script.error->message, LONG_LINE_MESSAGE);
  // The reader has to see one character past the cap to know that the line is too long; the second
  // one leaves room for looking ahead.
  EXPECT_LE(line.given, static_cast<std::int64_t>(MAX_LINE_CHARACTERS) + 2);
}

// A stream that fails after its first line, as a read error would.
class FailingStream : public std::streambuf {
 protected:
  // The first call hands over all seven characters of "status\n" and the second throws. The
  // extraction functions of std::istream catch that and set badbit, so the reader meets a failed
  // stream, not an ordinary end of input.
  int_type underflow() override {
    if (given_ == sizeof first_ - 1) throw std::ios_base::failure("read error");
    setg(first_, first_ + given_, first_ + sizeof first_ - 1);
    given_ = sizeof first_ - 1;
    return traits_type::to_int_type(*gptr());
  }

 private:
  // Seven characters and the closing NUL, which sizeof first_ - 1 leaves out. The array is not
  // const because setg takes pointers to plain char.
  char first_[8] = "status\n";
  std::size_t given_ = 0;
};

TEST(HeadlessScript, ReportsAReadErrorForTheWholeScript) {
  FailingStream failing;
  std::istream in{&failing};
  const replay::Script script = replay::read_script(in);
  ASSERT_TRUE(script.error);
  EXPECT_EQ(script.error->line, 0);
  EXPECT_EQ(script.error->message, "reading failed after line 1");

  // A second stream is needed because the first has already given its only line.
  FailingStream again;
  std::istream run_in{&again};
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(replay::run_script(run_in, "s.txt", out, err), 2);
  EXPECT_EQ(err.str(), "s.txt: reading failed after line 1\n");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
