// The window under Xvfb recording to where the writes fail: the title
// says the recording stopped (or was lost), standard error says at which
// pass, the file keeps whole lines, and the process ends with the status
// for output lost.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/headless_replay.h"
#include "support/scratch_dir.h"
#include "support/window_session.h"
#include "support/window_stroke.h"
#include "support/x_client.h"
#include "support/xvfb_display.h"
#include "tools/replay/exit_status.h"

namespace {

using test_support::WindowSession;
using test_support::XvfbDisplay;

constexpr int SCALE = 2;
// Pointer moves, each a line or two of the recording, before a test gives
// up on seeing the recording stop: far more than the file can take.
constexpr int MOST_MOVES = 4000;

// The number after "mark" in text, or -1.
std::int64_t number_after(const std::string& text, const std::string& mark) {
  const std::size_t at = text.find(mark);
  return at == std::string::npos
             ? -1
             : std::strtoll(text.c_str() + at + mark.size(), nullptr, 10);
}

struct FailingRecording {
  const char* name;
  // Where the recording goes; empty: a file of the test's own.
  const char* path;
  // The shell that starts the program, limiting what it may write.
  std::vector<std::string> launcher;
  const char* title_notice;  // what the title then says
  const char* error_words;   // and standard error
  bool stops_at_a_pass;      // both name the pass (some lines did fit)
};

// A shell that lets no file of the program's grow past 4 blocks (2 KiB in
// dash's units, 4 in bash's), with the signal that would end the program at
// the limit ignored: the write past it fails instead, as on a full disk.
const std::vector<std::string> FILE_SIZE_LIMITED = {
    "sh", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\""};

const FailingRecording FAILING_RECORDINGS[] = {
    {"FullDevice",
     "/dev/full",
     {},
     "recording lost",
     "nothing could be recorded",
     false},
    {"FileSizeLimit", "", FILE_SIZE_LIMITED, "recording stopped at pass ",
     "the recording stopped at pass ", true},
};

class RecordingStopped : public ::testing::TestWithParam<FailingRecording> {
 protected:
  void SetUp() override {
    if (!display_.trouble().empty()) GTEST_SKIP() << display_.trouble();
  }
  XvfbDisplay display_{"1024x768x24"};
  test_support::ScratchDir scratch_{"handrail_recording_stopped"};
};

TEST_P(RecordingStopped, TitleAndErrorSayWhereAndTheFileKeepsWholeLines) {
  const FailingRecording& failing = GetParam();
  const std::string record =
      *failing.path != '\0' ? failing.path : scratch_ / "session.txt";
  WindowSession session(
      display_,
      {"--record", record, "--force", "--scale", std::to_string(SCALE)},
      scratch_ / "handrail.log", failing.launcher);
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();

  // The pointer goes to and fro across the arena, each new cell a line of
  // the recording, until the title tells of the failed write.
  const auto noticed = [&](const std::string& title) {
    return title.find(failing.title_notice) != std::string::npos;
  };
  std::string title = session.title();
  for (int move = 0; move < MOST_MOVES && !noticed(title); ++move) {
    const test_support::Cell cell{5 + move % 100, 20 + move % 7};
    ASSERT_TRUE(session.xdotool(test_support::pointer_to(cell, SCALE)))
        << session.failure();
    title = session.title();
  }
  ASSERT_TRUE(noticed(title)) << session.failure();
  // The notice stays while the program goes on.
  ASSERT_TRUE(session.wait_for_more_passes(30)) << session.failure();
  title = session.title();
  EXPECT_TRUE(noticed(title)) << title;

  ASSERT_TRUE(x_client::ask_window_to_close(display_.name(), session.window()));
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT),
            replay::EXIT_OUTPUT_LOST)
      << session.failure();
  const std::string log = session.log();
  EXPECT_NE(log.find("handrail: cannot write '" + record + "'"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(failing.error_words), std::string::npos) << log;
  if (!failing.stops_at_a_pass) return;

  // Title and error name the same pass, and the file holds the whole lines
  // written before it: a script that replays up to there and no further.
  const std::int64_t pass = number_after(title, failing.title_notice);
  EXPECT_GT(pass, 0) << title;
  EXPECT_EQ(number_after(log, failing.error_words), pass) << log;
  const std::string kept = test_support::read_file(record);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), '\n') << "a line cut short";
  const test_support::Replay replay = test_support::replay_headless(kept);
  ASSERT_EQ(replay.status, 0) << replay.err;
  ASSERT_FALSE(replay.out.empty());
  const std::int64_t replayed = test_support::passes_in(replay.out.back());
  EXPECT_GT(replayed, 0) << replay.out.back();
  EXPECT_LE(replayed, pass) << replay.out.back();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RecordingStopped, ::testing::ValuesIn(FAILING_RECORDINGS),
    [](const ::testing::TestParamInfo<FailingRecording>& info) {
      return std::string(info.param.name);
    });

}  // namespace
