// The built program recording (and playing) in a window on SDL's dummy
// video driver, ended by every signal, by the closing watchdog, and with
// writes that fail: the recording is whole, replays to its last line, and
// the exit status and the messages say what happened.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "handrail_process.h"
#include "support/scratch_dir.h"
#include "tools/replay/runner.h"

namespace {

namespace fs = std::filesystem;

const std::string HEADER = "# handrail session recorded in the window\n";

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string last_line(const std::string& text) {
  const std::size_t end = text.size() - (text.ends_with('\n') ? 1 : 0);
  return text.substr(text.rfind('\n', end - 1) + 1,
                     end - text.rfind('\n', end - 1) - 1);
}

// The passes a replay of the recording ran, from its ended line; -1 when the
// replay did not end cleanly.
std::int64_t replayed_passes(const std::string& recording) {
  std::istringstream in(recording);
  std::ostringstream out;
  std::ostringstream err;
  if (replay::run_script(in, "recording", out, err) != 0) return -1;
  const std::string ended = out.str();
  const std::size_t at = ended.rfind("passes=");
  return at == std::string::npos ? -1 : std::stoll(ended.substr(at + 7));
}

class RecordingSession : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return scratch_ / name; }

  HandrailLaunch window(std::vector<std::string> args) const {
    HandrailLaunch launch;
    launch.args = std::move(args);
    launch.environment = {"SDL_VIDEODRIVER=dummy"};
    launch.out_file = path("out");
    return launch;
  }

  // The recording has begun once its first line is in the file's place.
  static bool begun(const std::string& recording) {
    return file_text(recording).starts_with(HEADER);
  }

  test_support::ScratchDir scratch_{"handrail_recording_session"};
};

TEST_F(RecordingSession, EverySignalEndsItAsClosingDoesWithTheRecordingWhole) {
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(::strsignal(number));
    const std::string recording = path("session.txt");
    fs::remove(recording);
    HandrailProcess handrail(window({"--record", recording}));
    ASSERT_TRUE(handrail.wait_until([&] { return begun(recording); }));
    handrail.signal(number);
    EXPECT_EQ(handrail.wait_for_exit(), 0);
    EXPECT_EQ(handrail.err(), "");
    const std::string text = file_text(recording);
    const std::string end = last_line(text);
    ASSERT_TRUE(end.starts_with("# the program ended after ")) << text;
    const std::int64_t passes = std::stoll(end.substr(26));
    EXPECT_EQ(replayed_passes(text), passes) << text;
  }
}

TEST_F(RecordingSession, TheWatchdogEndsTheRecordingWhereTheProgramWas) {
  const std::string recording = path("session.txt");
  HandrailLaunch launch = window({"--record", recording});
  // The front end stands still once closed, as a program that never ends.
  launch.environment.push_back("HANDRAIL_TEST_STALL_WHEN_CLOSED=1");
  HandrailProcess handrail(launch);
  ASSERT_TRUE(handrail.wait_until([&] { return begun(recording); }));
  handrail.signal(SIGTERM);
  EXPECT_EQ(handrail.wait_for_exit(), 4);
  const std::string said = handrail.err();
  const std::string marker = "ending by force at pass ";
  ASSERT_TRUE(contains(said, marker)) << said;
  const std::int64_t pass = std::stoll(said.substr(said.find(marker) + 24));
  const std::string text = file_text(recording);
  EXPECT_EQ(last_line(text),
            "# the window was closed and the program had not ended after " +
                std::to_string(pass) +
                " passes; the recording ends here, by force");
  // Every pass the program had, then the replay's own Esc for the next.
  EXPECT_EQ(replayed_passes(text), pass + 1) << text;
}

TEST_F(RecordingSession, ARecordingThatCannotBeWrittenIsSaidToBeLost) {
  HandrailProcess handrail(window({"--record", "/dev/full"}));
  const std::string lost =
      "handrail: cannot write '/dev/full': No space left on device; nothing "
      "could be recorded\n";
  ASSERT_TRUE(handrail.wait_until([&] { return handrail.err() == lost; }))
      << handrail.err();
  handrail.signal(SIGTERM);  // the session went on regardless
  EXPECT_EQ(handrail.wait_for_exit(), 3);
  EXPECT_EQ(handrail.err(), lost);
}

TEST_F(RecordingSession, UnderAFileSizeLimitTheRecordingStopsAtAWholeLine) {
  // Room for less than the first line; for it and part of the next; for
  // more lines than the session writes.
  for (const rlim_t limit : {HEADER.size() - 1, HEADER.size() + 4,
                             HEADER.size() + 13, rlim_t{4096}}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    const std::string recording = path("session.txt");
    fs::remove(recording);
    HandrailLaunch launch = window({"--record", recording});
    launch.file_size_limit = limit;
    HandrailProcess handrail(launch);
    ASSERT_TRUE(handrail.wait_until([&] {
      return begun(recording) ||
             contains(handrail.err(), "nothing could be recorded");
    }));
    handrail.signal(SIGTERM);
    const int status = handrail.wait_for_exit();
    const std::string text = file_text(recording);
    EXPECT_LE(text.size(), limit);
    if (limit < HEADER.size()) {
      EXPECT_FALSE(fs::exists(recording));
      EXPECT_EQ(status, 3);
      continue;
    }
    ASSERT_TRUE(text.ends_with('\n')) << text;
    if (last_line(text).starts_with("# the program ended")) {
      EXPECT_EQ(status, 0) << handrail.err();
      EXPECT_EQ(handrail.err(), "");
    } else {
      EXPECT_EQ(status, 3);
      EXPECT_TRUE(
          contains(handrail.err(), "cannot write '" + recording +
                                       "': File too large; the recording "
                                       "stopped at pass "))
          << handrail.err();
    }
    EXPECT_GT(replayed_passes(text), 0) << text;
  }
}

TEST_F(RecordingSession, ASecondRecorderOfTheSameFileIsRefused) {
  const std::string recording = path("session.txt");
  HandrailProcess first(window({"--record", recording}));
  ASSERT_TRUE(first.wait_until([&] { return begun(recording); }));
  const std::string before = file_text(recording);
  for (const bool force : {false, true}) {
    std::vector<std::string> args = {"--record", recording};
    if (force) args.push_back("--force");
    HandrailProcess second(window(args));
    EXPECT_EQ(second.wait_for_exit(), 2);
    EXPECT_EQ(second.err(), "handrail: '" + recording +
                                "' is being written by another "
                                "handrail\n");
  }
  EXPECT_EQ(file_text(recording), before);
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait_for_exit(), 0);
  EXPECT_GT(replayed_passes(file_text(recording)), 0);
}

TEST_F(RecordingSession, DashRecordsToStandardOutput) {
  HandrailProcess handrail(window({"--record", "-"}));
  ASSERT_TRUE(handrail.wait_until([&] { return begun(path("out")); }));
  handrail.signal(SIGTERM);
  EXPECT_EQ(handrail.wait_for_exit(), 0);
  EXPECT_FALSE(fs::exists("-"));
  EXPECT_GT(replayed_passes(file_text(path("out"))), 0);
}

TEST_F(RecordingSession, APlayClosedByThePersonIsNotTheScriptsFault) {
  const std::string script = path("script.txt");
  std::ofstream(script) << "status\npasses 2000000000\nagents\n";
  HandrailProcess handrail(window({"--play", script}));
  // The status line shows the play has begun.
  ASSERT_TRUE(handrail.wait_until(
      [&] { return contains(file_text(path("out")), "status video="); }));
  handrail.signal(SIGTERM);
  EXPECT_EQ(handrail.wait_for_exit(), 0);
  const std::string said = handrail.err();
  EXPECT_TRUE(contains(said, "handrail: the window was closed after ")) << said;
  EXPECT_TRUE(contains(said, script + " from line 3 on was not played"))
      << said;
  EXPECT_FALSE(contains(said, "already ended")) << said;
  EXPECT_TRUE(contains(file_text(path("out")), "\nended video=03"));
}

// At one pass a second, a full keyboard buffer would keep the program from
// the closing's Esc for fifteen seconds: the passes left run flat out, so it
// ends its usual way well before the watchdog.
TEST_F(RecordingSession, AClosingAtASlowPaceWithKeysTypedAheadEndsItsUsualWay) {
  const std::string script = path("script.txt");
  {
    std::ofstream out(script);
    for (int i = 0; i < 15; ++i) out << "key 0x1E61\n";  // 'a', to edit mode
    out << "status\npasses 1000000\nagents\n";
  }
  HandrailProcess handrail(window({"--speed", "1", "--play", script}));
  ASSERT_TRUE(handrail.wait_until(
      [&] { return contains(file_text(path("out")), "status video="); }));
  handrail.signal(SIGTERM);
  EXPECT_EQ(handrail.wait_for_exit(), 0) << handrail.err();
  EXPECT_FALSE(contains(handrail.err(), "by force")) << handrail.err();
  EXPECT_TRUE(
      contains(handrail.err(), script + " from line 18 on was not played"))
      << handrail.err();
}

TEST_F(RecordingSession, APlayWhoseScriptGoesOnAfterTheEndStillSaysSo) {
  const std::string script = path("script.txt");
  std::ofstream(script) << "key 0x011B\npasses 1\nagents\n";
  HandrailProcess handrail(window({"--speed", "0", "--play", script}));
  EXPECT_EQ(handrail.wait_for_exit(), 1);
  EXPECT_EQ(handrail.err(), script + ":3: the program has already ended\n");
}

TEST_F(RecordingSession, APlayWhoseDumpsCannotBeWrittenSaysSo) {
  const std::string script = path("script.txt");
  std::ofstream(script) << "status\npasses 3\nscreen\n";
  HandrailLaunch launch = window({"--speed", "0", "--play", script});
  launch.out_file = "/dev/full";
  HandrailProcess handrail(launch);
  EXPECT_EQ(handrail.wait_for_exit(), 3);
  EXPECT_EQ(handrail.err(),
            "handrail: cannot write standard output: No space left on "
            "device\n");
}

}  // namespace
