// The runner's timing: when lines take effect, what dumps show, running out
// of script, lines after the end, and the example session.
#include "tools/replay/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "script_run.h"
#include "shell/world_state.h"

namespace {

using headless_test::run;
using headless_test::screen_char;

const std::string START_STATUS =
    "status video=13 cursor=0 pointer=118,100 passes=0\n";

std::string ended(int passes) {
  return "ended video=03 cursor=-1 pointer=160,100 passes=" +
         std::to_string(passes) + "\n";
}

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

struct Session {
  std::string script;
  std::string out;
};

TEST(HeadlessRunner, PassesStatusLinesAndTheEnd) {
  const std::vector<Session> cases = {
      // Out of script at the first check: Esc ends the program there.
      {"", ended(1)},
      {"# only a comment\n\n \t \r\n", ended(1)},
      // Start-up has set the mode, shown the cursor and clamped the centred
      // pointer into the interior before the first check.
      {"status\n", START_STATUS + ended(1)},
      // N passes, then Esc at the check after them.
      {"passes 3\n", ended(4)},
      {"passes 3\nstatus\n",
       "status video=13 cursor=0 pointer=118,100 "
       "passes=3\n" +
           ended(4)},
      // The key is waiting for the very next check; passes the program does
      // not live to run are no error.
      {"key 0x011B\npasses 100\n", ended(1)},
      // Out of script, Esc goes behind the keys of the last batch.
      {"key 0x3920\n", ended(2)},
      {"key 0x3920\nkey 0x3920\nstatus\n", START_STATUS + ended(3)},
      // Mouse lines reach the driver in its units, clamped at once.
      {"mouse 50 60\nstatus\n",
       "status video=13 cursor=0 pointer=50,60 passes=0\n" + ended(1)},
      {"mouse 0 0\nstatus\nmouse 319 199\nstatus\n",
       "status video=13 cursor=0 pointer=1,1 passes=0\n"
       "status video=13 cursor=0 pointer=118,126 passes=0\n" +
           ended(1)},
      {"mouse 50 60\r\npasses 1\r\nstatus\r\n",
       "status video=13 cursor=0 pointer=50,60 passes=1\n" + ended(2)},
      // A sixteenth key finds the buffer full and is dropped: the fifteen
      // spaces take passes 1..15 and Esc is seen at check 16.
      {repeated("key 0x3920\n", 16) + "passes 15\nstatus\nkey 0x011B\n",
       "status video=13 cursor=0 pointer=118,100 passes=15\n" + ended(16)},
      // The buffer is full when the script runs out: Esc is typed again at
      // each check until it fits behind the spaces.
      {repeated("key 0x3920\n", 15), ended(16)},
      // Zero-code entries take places, and the check discards them all.
      {repeated("key 0\n", 15), ended(2)},
  };
  for (const Session& session : cases) {
    const headless_test::ScriptRun result = run(session.script);
    EXPECT_EQ(result.status, 0) << session.script;
    EXPECT_EQ(result.out, session.out) << session.script;
    EXPECT_EQ(result.err, "") << session.script;
  }
}

struct Pixel {
  std::string script;
  int x, y;
  char expected;
};

// Edit mode walls the cell under the held left button at each pass; the
// simulation mode does not, so (60, 60), a free cell, tells which ran.
TEST(HeadlessRunner, LinesTakeEffectBeforeTheCheckAndDumpsShowThePreviousPass) {
  const std::vector<Pixel> cases = {
      // The screen read before the first check is start-up's.
      {"mouse 60 60 1\nscreen\n", 60, 60, '0'},
      {"mouse 60 60 1\npasses 1\nscreen\n", 60, 60, '3'},
      // A key typed with the press ends edit mode before its first poll.
      {"mouse 60 60 1\nkey 0x3920\npasses 2\nscreen\n", 60, 60, '0'},
      {"mouse 60 60 1\npasses 1\nkey 0x3920\npasses 1\nscreen\n", 60, 60, '3'},
      // Buttons: right clears a wall, middle alone does nothing, B defaults
      // to none and the mouse stays put until the next mouse line.
      {"mouse 60 60 1\npasses 1\nmouse 60 60 2\npasses 1\nscreen\n", 60, 60,
       '0'},
      {"mouse 60 60 4\npasses 1\nscreen\n", 60, 60, '0'},
      {"mouse 60 60 5\npasses 1\nscreen\n", 60, 60, '3'},
      {"mouse 60 60 1\npasses 1\nmouse 61 60\npasses 3\nscreen\n", 61, 60, '0'},
      {"mouse 60 60 1\npasses 1\nmouse 61 60 1\npasses 3\nscreen\n", 61, 60,
       '3'},
  };
  for (const Pixel& pixel : cases) {
    const headless_test::ScriptRun result = run(pixel.script);
    EXPECT_EQ(result.status, 0) << pixel.script;
    EXPECT_EQ(screen_char(result.out, 0, pixel.x, pixel.y), pixel.expected)
        << pixel.script;
  }
}

TEST(HeadlessRunner, ScreenDumpsLeaveTheCursorOut) {
  // The cursor is drawn at (60, 60) in both dumps; only the frame, agents
  // and the wall may show.
  const headless_test::ScriptRun result =
      run("mouse 60 60 1\nscreen\npasses 1\nscreen\n");
  for (int dump : {0, 1}) {
    const std::string screen = headless_test::screen_dump(result.out, dump);
    ASSERT_FALSE(screen.empty()) << dump;
    EXPECT_EQ(screen.find_first_not_of(dump == 0 ? "048\n" : "0348\n"),
              std::string::npos)
        << dump;
  }
}

struct AfterEnd {
  std::string script;
  int status;
  std::string out;
  std::string err;
};

TEST(HeadlessRunner, LinesAfterTheEndAreAnErrorButBlankAndCommentLinesAreNot) {
  const std::vector<AfterEnd> cases = {
      {"key 0x011B\npasses 1\n\n# done\n \t\n", 0, ended(1), ""},
      {"key 0x011B\npasses 1\n\n# comment\nstatus\nagents\n", 1, ended(1),
       "s.txt:5: the program has already ended\n"},
      {"key 0x011B\nstatus\npasses 1\r\nmouse 1 1\r\n", 1,
       START_STATUS + ended(1), "s.txt:4: the program has already ended\n"},
      // Edit mode takes the space at check 1, the simulation mode Esc at 2.
      {"key 0x3920\nkey 0x011B\npasses 5\npasses 1\n", 1, ended(2),
       "s.txt:4: the program has already ended\n"},
  };
  for (const AfterEnd& after : cases) {
    const headless_test::ScriptRun result = run(after.script);
    EXPECT_EQ(result.status, after.status) << after.script;
    EXPECT_EQ(result.out, after.out) << after.script;
    EXPECT_EQ(result.err, after.err) << after.script;
  }
}

constexpr const char* EXAMPLE =
    R"(# draw a wall cell at (60, 60), switch to simulation, send everyone to (20, 20)
mouse 60 60 1
passes 1
mouse 60 60 0
key 0x3920        # space: to simulation mode
passes 1
mouse 20 20 1
passes 5          # the fifth pass is the first movement tick
mouse 20 20 0
passes 500
agents
status
)";

std::vector<std::vector<long>> agent_rows(const std::string& out) {
  std::istringstream in{out};
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "agents");
  std::vector<std::vector<long>> rows;
  for (int id = 1; id <= handrail::AGENT_COUNT && std::getline(in, line);
       ++id) {
    std::istringstream fields{line};
    std::vector<long>& row = rows.emplace_back();
    std::string joined;  // the decimal fields again, one space between
    for (long value = 0; fields >> value;) {
      row.push_back(value);
      if (!joined.empty()) joined += ' ';
      joined += std::to_string(value);
    }
    EXPECT_EQ(joined, line);
  }
  return rows;
}

// The dump is taken at the last check; nothing moves after it, so it must
// match the table field by field in the record's order.
void expect_agents_dump_matches_table(const std::string& out) {
  const std::vector<std::vector<long>> rows = agent_rows(out);
  ASSERT_EQ(rows.size(), 100u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const handrail::Agent& a = handrail::agents[i + 1];
    EXPECT_EQ(rows[i],
              (std::vector<long>{static_cast<long>(i + 1), a.x, a.y, a.leg_x,
                                 a.leg_y, a.goal_x, a.goal_y, a.wall_x,
                                 a.wall_y, a.heading, a.follow, a.leg_steps}))
        << i;
  }
}

TEST(HeadlessRunner, AgentsDumpShowsStartUpsAgentsAtRest) {
  const headless_test::ScriptRun result = run("passes 3\nagents\nscreen\n");
  ASSERT_EQ(result.status, 0) << result.err;
  expect_agents_dump_matches_table(result.out);
  const std::vector<std::vector<long>> rows = agent_rows(result.out);
  std::set<std::pair<long, long>> cells;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const long x = rows[i][1];
    const long y = rows[i][2];
    EXPECT_TRUE(handrail::is_interior(x, y)) << i;
    EXPECT_EQ(std::vector<long>(rows[i].begin() + 3, rows[i].end()),
              (std::vector<long>{x, y, x, y, 0, 0, 0, 0, 0}))
        << i;
    EXPECT_EQ(screen_char(result.out, 0, x, y), '4') << i;
    cells.insert({x, y});
  }
  EXPECT_EQ(cells.size(), 100u);
}

TEST(HeadlessRunner, TheExampleSessionRunsToItsEnd) {
  const headless_test::ScriptRun result =
      run(std::string{EXAMPLE} + "screen\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  expect_agents_dump_matches_table(result.out);
  for (const std::vector<long>& row : agent_rows(result.out)) {
    ASSERT_EQ(row.size(), 12u);
    EXPECT_EQ(screen_char(result.out, 0, row[1], row[2]), '4') << row[0];
  }
  EXPECT_EQ(screen_char(result.out, 0, 60, 60), '3');

  // Pass 507 was the last that "passes 500" granted; Esc came at check 508.
  const std::string tail =
      "status video=13 cursor=0 pointer=20,20 passes=507\nscreen\n";
  EXPECT_NE(result.out.find(tail), std::string::npos);
  const std::string last = ended(508);
  ASSERT_GE(result.out.size(), last.size());
  EXPECT_EQ(result.out.substr(result.out.size() - last.size()), last);
  // agents and its 100 lines, status, screen and its 200 lines, ended.
  EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'),
            101 + 1 + 201 + 1);
}

}  // namespace
