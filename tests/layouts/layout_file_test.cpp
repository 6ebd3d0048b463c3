// Layout files: what they hold comes back as written, the built-in
// scenarios' files match their builders, and a bad file is refused with
// the line at fault.
#include "fixtures/layouts/layout_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fixtures/layouts/layouts.h"

namespace {

using namespace handrail;

// A valid layout: a wall segment, agents along row 20, the goal below.
bench::Layout sample_layout() {
  bench::Layout layout;
  // Walls are indexed [x][y], so this is a horizontal segment on row 40, columns 10 to 50. The
  // agent_on_wall fault needs it to cover (11, 40).
  for (std::int32_t x = 10; x <= 50; ++x) layout.wall[x][40] = true;
  layout.goal = {30, 100};
  for (std::int32_t k = 0; k < AGENT_COUNT; ++k) {
    // Each agent has a column of its own, so no two share a cell, and rows 20 to 22 stay clear of
    // the wall. With k = 10 the cell is (11, 21), which gives the line "agent 11 21" that the
    // fault table searches for; changing this pattern means changing those searches too.
    layout.agents[k] = {1 + k, 20 + (k % 3)};
  }
  return layout;
}

std::string text_of(const bench::Layout& layout) {
  std::ostringstream out;
  bench::write_layout(out, layout);
  return out.str();
}

bool same(const bench::Layout& a, const bench::Layout& b) {
  return a.wall == b.wall && a.goal == b.goal && a.agents == b.agents;
}

TEST(LayoutFile, ReadsBackWhatItWrote) {
  const bench::Layout layout = sample_layout();
  std::istringstream in(text_of(layout));
  std::string error;
  const auto read = bench::read_layout(in, "sample", error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(same(*read, layout));
}

TEST(LayoutFile, SkipsCommentsAndBlankLinesAfterTheMap) {
  std::string text = text_of(sample_layout());
  // Looked up before the insertion, whose own comment line also contains "goal". The position is
  // the start of the goal line, so the leading newline inserted there makes an empty line.
  const std::size_t goal_line = text.find("goal");
  text.insert(goal_line, "\n# the goal, then the agents\n   \n");
  text += "\n# end\n";
  std::istringstream in(text);
  std::string error;
  const auto read = bench::read_layout(in, "sample", error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(same(*read, sample_layout()));
}

// The built-in scenarios' files must be the worlds their builders make, so
// that anyone timing the file times the scenario.
struct BuiltIn {
  const char* file;
  void (*build)();
};

class BuiltInFile : public ::testing::TestWithParam<BuiltIn> {};

TEST_P(BuiltInFile, MatchesItsBuilder) {
  std::string error;
  const auto read = bench::load_layout_file(
      std::string(HANDRAIL_LAYOUT_DIR) + "/" + GetParam().file, error);
  ASSERT_TRUE(read) << error;
  // The builder returns nothing: it leaves its layout in the program's world, and current_layout()
  // reads it from there, so it has to run before the comparison.
  GetParam().build();
  EXPECT_TRUE(same(*read, bench::current_layout()));
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, BuiltInFile,
    ::testing::Values(BuiltIn{"open.layout", bench::build_open},
                      BuiltIn{"enclosed.layout", bench::build_enclosed},
                      BuiltIn{"comb.layout", bench::build_comb}));

// Faults after the map, each with the line it is reported on. The map
// takes lines 1..132, the goal line 133 and agent k line 133 + k.
struct Fault {
  const char* name;
  std::string (*spoil)(std::string);
  const char* expected;  // the message, after "sample:"
};

// Replaces the first occurrence only. If the text sought is absent, find() gives npos and
// replace() throws std::out_of_range, so a case that no longer matches the sample fails instead of
// testing an unspoiled layout.
std::string replace_line(std::string text, const std::string& from,
                         const std::string& to) {
  const std::size_t at = text.find(from);
  return text.replace(at, from.size(), to);
}

const Fault FAULTS[] = {
    {"missing_goal",
     [](std::string t) { return replace_line(t, "goal 30 100", "#"); },
     "134: expected 'goal X Y'"},
    {"goal_on_border",
     [](std::string t) { return replace_line(t, "goal 30 100", "goal 0 5"); },
     "133: goal (0, 5) outside the interior"},
    {"agent_on_wall",
     [](std::string t) {
       return replace_line(t, "agent 11 21\n", "agent 11 40\n");
     },
     "144: agent 11 at (11, 40) on a wall"},
    {"agents_share_a_cell",
     [](std::string t) {
       // The newline is part of both strings, so the match ends with its line and the number of
       // lines, on which the expected 233 depends, stays the same.
       return replace_line(t, "agent 2 21\n", "agent 1 20\n");
     },
     "135: agent 2 at (1, 20) on another agent"},
    {"too_few_agents",
     [](std::string t) { return t.substr(0, t.rfind("agent")); },
     "232: ends where 'agent X Y' is due"},
    {"too_many_agents", [](std::string t) { return t + "agent 5 5\n"; },
     "234: more than 100 agents"},
    {"second_goal", [](std::string t) { return t + "goal 5 5\n"; },
     "234: a second goal line; the goal is on line 133"},
    {"not_a_number",
     [](std::string t) { return replace_line(t, "goal 30 100", "goal 30 x"); },
     "133: expected 'goal X Y'"},
    {"negative_number",
     [](std::string t) { return replace_line(t, "goal 30 100", "goal -3 9"); },
     "133: expected 'goal X Y'"},
    {"wrong_size",
     [](std::string t) { return replace_line(t, "width 120", "width 119"); },
     "132: the map must be 120 wide and 128 high"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class BadLayout : public ::testing::TestWithParam<Fault> {};

TEST_P(BadLayout, IsRefusedWithItsLine) {
  std::string text = GetParam().spoil(text_of(sample_layout()));
  if (std::string(GetParam().name) == "wrong_size") {
    // Rows one shorter too, so that only the size is wrong.
    std::string fixed;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.size() == 120) line.pop_back();
      fixed += line + "\n";
    }
    text = fixed;
  }
  std::istringstream in(text);
  std::string error;
  EXPECT_FALSE(bench::read_layout(in, "sample", error));
  EXPECT_EQ(error, std::string("sample:") + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Faults, BadLayout, ::testing::ValuesIn(FAULTS),
                         [](const auto& info) {
                           return std::string(info.param.name);
                         });

// The program lets the goal stand on a wall or on an agent: so does a
// layout.
TEST(LayoutFile, AGoalOnAWallOrAnAgentIsAllowed) {
  for (const char* goal : {"goal 20 40", "goal 11 21"}) {
    std::istringstream in(
        replace_line(text_of(sample_layout()), "goal 30 100", goal));
    std::string error;
    EXPECT_TRUE(bench::read_layout(in, "sample", error))
        << goal << ": " << error;
  }
}

TEST(LayoutFile, AMapFaultIsReportedByTheMapReader) {
  // The first "map\n" in the text is the header's fourth line, hence the 4 in the expected prefix.
  std::string text = replace_line(text_of(sample_layout()), "map\n", "mop\n");
  std::istringstream in(text);
  std::string error;
  EXPECT_FALSE(bench::read_layout(in, "sample", error));
  // Searching backwards from position 0 can match only at the start, so this tests the prefix and
  // leaves the wording of the message open.
  EXPECT_EQ(error.rfind("sample:4:", 0), 0u) << error;
}

TEST(LayoutFile, AWallOnTheBorderIsRefused) {
  bench::Layout layout = sample_layout();
  layout.wall[0][7] = true;
  std::istringstream in(text_of(layout));
  std::string error;
  EXPECT_FALSE(bench::read_layout(in, "sample", error));
  EXPECT_EQ(error, "sample:12: wall on the border at (0, 7)");  // its row
}

}  // namespace
