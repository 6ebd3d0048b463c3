// Resource bounds of the script reader: a line that never ends is refused
// after MAX_LINE_CHARACTERS characters, without reading the rest; millions of
// lines read in one pass, and lines that carry no command leave nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "tools/replay/script.h"

namespace {

// A stream of `head`, then `count` copies of `line` (count < 0: without
// end), then `tail`, handed out a piece at a time and never held whole.
// Counts the characters read from it.
class RepeatedLines : public std::streambuf {
 public:
  RepeatedLines(std::string head, std::string line, std::int64_t count,
                std::string tail)
      : pieces_{std::move(head), std::move(line), std::move(tail)},
        left_(count) {}

  std::int64_t characters_read() const {
    return handed_out_ - static_cast<std::int64_t>(egptr() - gptr());
  }

 protected:
  int_type underflow() override {
    while (piece_ < 3) {
      std::string& text = pieces_[piece_];
      if (piece_ != 1) {
        ++piece_;
      } else if (left_ == 0) {
        ++piece_;
        continue;
      } else if (left_ > 0) {
        --left_;
      }
      if (text.empty()) continue;
      setg(text.data(), text.data(), text.data() + text.size());
      handed_out_ += static_cast<std::int64_t>(text.size());
      return traits_type::to_int_type(text[0]);
    }
    return traits_type::eof();
  }

 private:
  std::string pieces_[3];
  std::int64_t left_;
  int piece_ = 0;
  std::int64_t handed_out_ = 0;
};

TEST(ScriptBounds, ALineWithoutEndIsRefusedAfterTheLimit) {
  struct Case {
    std::string before;  // whole lines ahead of the endless one
    std::int64_t bad_line;
  };
  const std::vector<Case> cases = {
      {"", 1},
      {"passes 1\n# note\n\nkey 0x3920\n", 5},
      {"status\r\n", 2},
      {"mouse 1 2 3 ", 1},  // a good start does not save the line
  };
  for (const Case& c : cases) {
    RepeatedLines source(c.before, std::string(1000, 'x'), -1, "");
    std::istream in(&source);
    const replay::Script script = replay::read_script(in);
    ASSERT_TRUE(script.error) << c.before;
    EXPECT_EQ(script.error->line, c.bad_line) << c.before;
    EXPECT_NE(script.error->message.find("longer than 4096"), std::string::npos)
        << c.before << ": " << script.error->message;
    EXPECT_LE(source.characters_read(),
              static_cast<std::int64_t>(c.before.size() +
                                        replay::MAX_LINE_CHARACTERS + 2))
        << c.before;
  }
}

TEST(ScriptBounds, MillionsOfLinesReadInOnePass) {
  struct Case {
    const char* line;
    std::int64_t count;
    std::size_t commands_per_line;
  };
  const std::vector<Case> cases = {
      {"passes 1\n", 2'000'000, 1},
      {"mouse 0x13F 199 7\r\n", 1'000'000, 1},
      {"# a comment that takes no room\n", 3'000'000, 0},
      {"\t \r\n", 3'000'000, 0},
  };
  for (const Case& c : cases) {
    RepeatedLines source("", c.line, c.count, "status\n");
    std::istream in(&source);
    const replay::Script script = replay::read_script(in);
    ASSERT_FALSE(script.error) << c.line << script.error->message;
    const std::size_t commands = c.count * c.commands_per_line + 1;
    ASSERT_EQ(script.commands.size(), commands) << c.line;
    EXPECT_EQ(script.commands.back().kind, replay::CommandKind::status);
    EXPECT_EQ(script.commands.back().line, c.count + 1) << c.line;
    if (c.commands_per_line == 0) {
      // Nothing was kept for the lines that carry no command.
      EXPECT_LE(script.commands.capacity(), 8u) << c.line;
    }
  }
}

}  // namespace
