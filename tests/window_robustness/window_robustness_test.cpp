// The window under Xvfb when things go wrong around it. Every session is
// recorded; a session that ends must end the program's usual way (Esc typed,
// text mode, status 0) with a recording that replays headless to the very
// pass count the window ran, and a killed one must leave a recording that
// replays up to its last line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/display_claim.h"
#include "support/shell_command.h"
#include "support/x_client.h"
#include "x_focus.h"

namespace {

using namespace std::chrono_literals;

constexpr int FIRST_DISPLAY = 61;
constexpr int LAST_DISPLAY = 69;
constexpr int SCALE = 2;  // a 640 x 480 window: 2 across, 2.4 down per pixel
constexpr int WINDOW_WIDTH = 320 * SCALE;
constexpr int WINDOW_HEIGHT = 240 * SCALE;
// "Did not hang" deadlines, generous for a loaded machine and the sanitizer
// build; the window itself promises its end within two seconds of a close.
constexpr auto EXIT_DEADLINE = 15s;
constexpr auto WINDOW_DEADLINE = 20s;
constexpr const char* WATCHDOG_MESSAGE = "did not end; closing anyway";
constexpr const char* LOSS_MESSAGE = "window was destroyed from outside";

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-robust-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

using Child = ChildProcess;

// The window's pixel at the middle of screen pixel (x, y).
int window_x(int x) { return x * SCALE + SCALE / 2; }
int window_y(int y) { return (y * 12 + 6) * SCALE / 10; }

// What the headless runner made of a script.
struct Replay {
  int status = -1;
  std::vector<std::string> out;
  std::string err;
};

Replay replay(const std::string& script) {
  const std::string path = temp_path("replay.txt");
  const std::string err_path = temp_path("replay.err");
  std::ofstream(path, std::ios::binary) << script;
  const Output run = shell(std::string(HANDRAIL_BINARY) + " --headless " +
                           path + " 2>" + err_path);
  Replay result{run.status, lines_of(run.text), read_file(err_path)};
  std::filesystem::remove(path);
  std::filesystem::remove(err_path);
  return result;
}

// The value after "passes=" in a runner's status or ended line.
std::int64_t passes_in(const std::string& line) {
  const std::size_t at = line.find(" passes=");
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + 8));
}

// One recorded window session on the test's display.
struct Session {
  std::string record = temp_path("session.txt");
  std::string log = temp_path("handrail.log");
  std::unique_ptr<Child> handrail;
  unsigned long window = 0;

  ~Session() {
    std::filesystem::remove(record);
    std::filesystem::remove(log);
  }
};

class WindowRobustness : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"}) {
      if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Display numbers of these tests' own, apart from the other window
    // tests. The tests run in parallel: each holds a lock on its number for
    // as long as it lasts (the system drops it if the test dies), and waits
    // while all are taken.
    const auto give_up = std::chrono::steady_clock::now() + 5min;
    while (display_.empty() && std::chrono::steady_clock::now() < give_up) {
      for (int n = FIRST_DISPLAY; n <= LAST_DISPLAY && display_.empty(); ++n) {
        claim_ = claim_display(n);
        if (claim_ >= 0) display_ = ":" + std::to_string(n);
      }
      if (display_.empty()) std::this_thread::sleep_for(100ms);
    }
    if (display_.empty()) {
      GTEST_SKIP() << "no free X display in :" << FIRST_DISPLAY
                   << "..:" << LAST_DISPLAY;
    }
    xvfb_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", display_, "-screen", "0",
                                 "1024x768x24", "-nolisten", "tcp"},
        temp_path("xvfb.log"));
    bool ready = false;
    for (int tries = 0; tries < 100 && !ready; ++tries) {
      if (!xvfb_->running()) break;
      // Ours answers, not some other server that took the number meanwhile.
      ready = x_client::display_answers(display_) && xvfb_->running();
      if (!ready) std::this_thread::sleep_for(50ms);
    }
    if (!ready) {
      GTEST_SKIP() << "no X server could be started (Xvfb " << display_ << ")";
    }
    ::setenv("DISPLAY", display_.c_str(), 1);
  }

  void TearDown() override {
    if (xvfb_) {
      xvfb_->stop();
      std::filesystem::remove(temp_path("xvfb.log"));
    }
    if (claim_ >= 0) ::close(claim_);
  }

  // The window's id put in for %w.
  static std::string with_window(std::string arguments,
                                 const Session& session) {
    const std::string id = std::to_string(session.window);
    for (std::size_t at = arguments.find("%w"); at != std::string::npos;
         at = arguments.find("%w", at)) {
      arguments.replace(at, 2, id);
    }
    return arguments;
  }

  // xdotool on our display.
  void xdotool(const std::string& command, const Session& session) {
    const std::string arguments = with_window(command, session);
    const Output out = shell("DISPLAY=" + display_ + " xdotool " + arguments);
    EXPECT_EQ(out.status, 0) << "xdotool " << arguments;
  }

  // Starts a recorded session and waits for its window. A program that
  // could not reach the X server at all (a loaded machine's server can
  // refuse a connection now and then) is started again, up to three times.
  void start(Session& session, int speed) {
    const auto end = std::chrono::steady_clock::now() + WINDOW_DEADLINE;
    for (int attempt = 0; attempt < 3 && session.window == 0 &&
                          std::chrono::steady_clock::now() < end;
         ++attempt) {
      session.handrail = std::make_unique<Child>(
          std::vector<std::string>{HANDRAIL_BINARY, "--record", session.record,
                                   "--scale", std::to_string(SCALE), "--speed",
                                   std::to_string(speed)},
          session.log);
      while (session.window == 0 && std::chrono::steady_clock::now() < end &&
             session.handrail->running()) {
        // Viewable only: SDL makes the window once without its renderer and
        // again with it, and a press before it shows goes nowhere.
        const Output found = shell("DISPLAY=" + display_ +
                                   " xdotool search --onlyvisible --name "
                                   "'^handrail'");
        if (found.status == 0 && !found.text.empty()) {
          session.window = std::stoul(found.text);
        } else {
          std::this_thread::sleep_for(50ms);
        }
      }
    }
    ASSERT_NE(session.window, 0u) << "the window did not appear\n"
                                  << read_file(session.log);
    std::this_thread::sleep_for(300ms);  // it has the focus, start-up drew
  }

  std::string to(int x, int y) {
    return " mousemove --window %w " + std::to_string(window_x(x)) + " " +
           std::to_string(window_y(y)) + " ";
  }

  // A short wall stroke in edit mode, pixel by pixel, then simulation mode
  // and a goal: the agents walk.
  void set_agents_walking(Session& session) {
    std::string stroke = to(30, 20) + "mousedown 1";
    for (int y = 21; y <= 30; ++y) stroke += " sleep 0.02" + to(30, y);
    xdotool(stroke + " sleep 0.02 mouseup 1", session);
    xdotool("sleep 0.1 key space", session);
    xdotool("sleep 0.1" + to(90, 100) + "click 1", session);
    std::this_thread::sleep_for(300ms);
  }

  // The session must have ended the program's usual way: status 0 in time,
  // without the closing watchdog, the recording complete and replaying
  // headless into text mode at the window's own pass count.
  void expect_ended_cleanly(Session& session) {
    const std::optional<int> status =
        session.handrail->wait_for_exit(EXIT_DEADLINE);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    const std::string log = read_file(session.log);
    EXPECT_EQ(*status, 0) << log;
    EXPECT_EQ(log.find(WATCHDOG_MESSAGE), std::string::npos)
        << "the program was cut off, not ended: " << log;
    EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log;  // sanitizers
    EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;

    const std::string script = read_file(session.record);
    const std::vector<std::string> lines = lines_of(script);
    ASSERT_FALSE(lines.empty());
    long long window_passes = -1;
    ASSERT_EQ(
        std::sscanf(lines.back().c_str(),
                    "# the program ended after %lld passes", &window_passes),
        1)
        << "the recording is not complete: " << lines.back();
    EXPECT_NE(script.find("\nkey 0x011B\n"), std::string::npos)
        << "the program should have been ended by Esc";

    const Replay replayed = replay(script);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    ASSERT_FALSE(replayed.out.empty());
    EXPECT_TRUE(replayed.out.back().starts_with("ended video=03 "))
        << replayed.out.back();
    EXPECT_EQ(passes_in(replayed.out.back()), window_passes)
        << "the replay should run as many passes as the window did";
  }

  std::string display_;
  int claim_ = -1;  // the lock on the display number
  std::unique_ptr<Child> xvfb_;
};

// --- Ending from outside the program -----------------------------------

enum class Ending { sigint, sigterm, destroyed };

struct EndingCase {
  const char* name;
  Ending ending;
  int speed;         // passes per second; 0: as fast as possible
  bool button_held;  // the goal held with the left button as it ends
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

class EndedFromOutside : public WindowRobustness,
                         public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EndedFromOutside, EndsTheProgramAsClosingDoes) {
  const EndingCase& c = GetParam();
  Session session;
  ASSERT_NO_FATAL_FAILURE(start(session, c.speed));
  set_agents_walking(session);
  if (c.button_held) xdotool(to(100, 60) + "mousedown 1", session);
  std::this_thread::sleep_for(700ms);
  ASSERT_TRUE(session.handrail->running()) << read_file(session.log);
  switch (c.ending) {
    case Ending::sigint: session.handrail->signal(SIGINT); break;
    case Ending::sigterm: session.handrail->signal(SIGTERM); break;
    case Ending::destroyed: xdotool("windowclose %w", session); break;
  }
  expect_ended_cleanly(session);
  if (c.button_held) xdotool("mouseup 1", session);
  if (c.ending == Ending::destroyed) {
    EXPECT_NE(read_file(session.log).find(LOSS_MESSAGE), std::string::npos)
        << "the destroyed window should be named as the reason";
  }
  // The input of the session reached the recording.
  const std::string script = read_file(session.record);
  EXPECT_NE(script.find("\nkey 0x3920\n"), std::string::npos) << "Space";
  EXPECT_NE(script.find("\nmouse 90 100 1\n"), std::string::npos) << "goal";
  if (c.button_held) {
    EXPECT_NE(script.find("\nmouse 100 60 1\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EndedFromOutside,
    ::testing::Values(
        EndingCase{"Sigint", Ending::sigint, 300, false},
        EndingCase{"Sigterm", Ending::sigterm, 300, false},
        EndingCase{"SigintFlatOutButtonHeld", Ending::sigint, 0, true},
        EndingCase{"SigtermFlatOutButtonHeld", Ending::sigterm, 0, true},
        EndingCase{"WindowDestroyed", Ending::destroyed, 300, false},
        EndingCase{"WindowDestroyedFlatOutButtonHeld", Ending::destroyed, 0,
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- SIGKILL -------------------------------------------------------------

class Killed : public WindowRobustness,
               public ::testing::WithParamInterface<int> {};

// Killed in the middle of a drag, while the recorder writes line after line:
// what is on disk is whole lines only, and replays to its very last one.
TEST_P(Killed, LeavesARecordingThatReplaysToItsLastLine) {
  Session session;
  ASSERT_NO_FATAL_FAILURE(start(session, GetParam()));
  set_agents_walking(session);
  // A long drag with the goal held, running on while the kill comes.
  std::string drag = to(10, 10) + "mousedown 1";
  for (int i = 0; i < 400; ++i) {
    drag += " sleep 0.005" + to(10 + i % 100, 10 + (i / 3) % 110);
  }
  drag += " mouseup 1";
  Child dragging(
      {"sh", "-c",
       "DISPLAY=" + display_ + " xdotool " + with_window(drag, session)},
      temp_path("drag.log"));
  std::this_thread::sleep_for(800ms);
  ASSERT_TRUE(session.handrail->running()) << read_file(session.log);
  session.handrail->signal(SIGKILL);
  ASSERT_EQ(session.handrail->wait_for_exit(EXIT_DEADLINE), 128 + SIGKILL);
  EXPECT_TRUE(dragging.wait_for_exit(EXIT_DEADLINE).has_value());
  std::filesystem::remove(temp_path("drag.log"));

  const std::string script = read_file(session.record);
  ASSERT_FALSE(script.empty());
  ASSERT_EQ(script.back(), '\n') << "the last line is cut off";
  std::int64_t granted = 0;
  std::string last_mouse;
  for (const std::string& line : lines_of(script)) {
    long long n = 0;
    if (std::sscanf(line.c_str(), "passes %lld", &n) == 1) granted += n;
    if (line.starts_with("mouse ")) last_mouse = line;
    EXPECT_EQ(line.find("ended after"), std::string::npos)
        << "a killed program cannot have written its end";
  }
  ASSERT_FALSE(last_mouse.empty());
  int x = -1;
  int y = -1;
  int buttons = -1;
  ASSERT_EQ(std::sscanf(last_mouse.c_str(), "mouse %d %d %d", &x, &y, &buttons),
            3);
  EXPECT_EQ(buttons, 1) << "killed during the drag";

  // The replay reads every line: at the end of the recording the program
  // still runs in graphics mode, has run every pass granted, and has the
  // mouse where the last mouse line put it. Then the runner's Esc ends it.
  const Replay replayed = replay(script + "status\n");
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(replayed.err, "");
  ASSERT_GE(replayed.out.size(), 2u);
  const std::string& status = replayed.out[replayed.out.size() - 2];
  EXPECT_TRUE(status.starts_with(
      "status video=13 cursor=0 pointer=" + std::to_string(x) + "," +
      std::to_string(y) + " "))
      << status << " after " << last_mouse;
  EXPECT_EQ(passes_in(status), granted) << status;
  EXPECT_TRUE(replayed.out.back().starts_with("ended video=03 "))
      << replayed.out.back();
}

INSTANTIATE_TEST_SUITE_P(Paces, Killed, ::testing::Values(300, 0),
                         [](const auto& info) {
                           return info.param == 0 ? std::string("FlatOut")
                                                  : std::to_string(info.param) +
                                                        "PerSecond";
                         });

// --- Disturbances while the agents walk ------------------------------------

struct Disturbance {
  const char* name;
  std::vector<std::string> steps;  // xdotool argument lists, %w the window
};

void PrintTo(const Disturbance& d, std::ostream* out) { *out << d.name; }

class Disturbed : public WindowRobustness,
                  public ::testing::WithParamInterface<Disturbance> {};

// After each disturbance the window is given its size back: it must still
// map the pointer onto the picture and take the clicks, and close cleanly.
TEST_P(Disturbed, KeepsRunningAndStillCloses) {
  Session session;
  ASSERT_NO_FATAL_FAILURE(start(session, 300));
  set_agents_walking(session);
  for (const std::string& step : GetParam().steps) {
    xdotool(step, session);
    std::this_thread::sleep_for(150ms);  // a few frames in each state
    ASSERT_TRUE(session.handrail->running()) << "after " << step << "\n"
                                             << read_file(session.log);
  }
  xdotool("windowmap %w windowsize %w " + std::to_string(WINDOW_WIDTH) + " " +
              std::to_string(WINDOW_HEIGHT),
          session);
  std::this_thread::sleep_for(300ms);
  xdotool(to(100, 100) + "click 1 sleep 0.2", session);
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(x_client::ask_window_to_close(display_, session.window));
  expect_ended_cleanly(session);
  EXPECT_NE(read_file(session.record).find("\nmouse 100 100 1\n"),
            std::string::npos)
      << "the click after the disturbance should reach the program";
}

INSTANTIATE_TEST_SUITE_P(
    WhileAgentsWalk, Disturbed,
    ::testing::Values(
        Disturbance{
            "ResizedToOnePixel",
            {"windowsize %w 1 1", "windowsize %w 2 1", "windowsize %w 1 3"}},
        Disturbance{"ResizedThinAndFlat",
                    {"windowsize %w 640 1", "windowsize %w 1 480",
                     "windowsize %w 17 9"}},
        Disturbance{"ResizedBeyondTheScreen", {"windowsize %w 4000 3000"}},
        Disturbance{
            "ResizedOftenUnderThePointer",
            {"mousemove --window %w 5 5 windowsize %w 100 100 "
             "windowsize %w 3 3 windowsize %w 999 777 windowsize %w "
             "1 1 windowsize %w 320 240 mousemove --window %w 300 200"}},
        // Without a window manager, minimising is what one would do to the
        // window: unmap it, and map it again to restore it.
        Disturbance{"MinimisedAndRestored",
                    {"windowunmap %w", "windowmap %w", "windowunmap %w",
                     "windowmap %w"}},
        Disturbance{"HiddenWhileTiny",
                    {"windowsize %w 1 1", "windowunmap %w", "windowmap %w"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Focus lost with the button held: the program sees the button let go (the
// window would never hear of its release), and runs on.
TEST_F(WindowRobustness, FocusLossLetsGoOfTheButtonsAndRunsOn) {
  Session session;
  ASSERT_NO_FATAL_FAILURE(start(session, 300));
  set_agents_walking(session);
  xdotool("windowfocus --sync %w" + to(60, 70) + "mousedown 1", session);
  std::this_thread::sleep_for(300ms);
  {
    const x_focus::FocusThief thief(display_);
    ASSERT_TRUE(thief.ok());
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(session.handrail->running()) << read_file(session.log);
  }
  xdotool("mouseup 1", session);
  const std::string during = read_file(session.record);
  const std::size_t held = during.find("\nmouse 60 70 1\n");
  ASSERT_NE(held, std::string::npos) << during;
  EXPECT_NE(during.find("\nmouse 60 70 0\n", held), std::string::npos)
      << "the held button should be released when the focus goes";

  // SDL ignores a click within moments of the window regaining the focus
  // (the click that gives a window the focus is not for the program).
  xdotool("windowfocus --sync %w sleep 0.2" + to(100, 100) + "click 1",
          session);
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x_client::ask_window_to_close(display_, session.window));
  expect_ended_cleanly(session);
  EXPECT_NE(read_file(session.record).find("\nmouse 100 100 1\n", held),
            std::string::npos)
      << "the window should take the pointer again with the focus back\n"
      << read_file(session.record).substr(held);
}

// --- Closing during a busy tick ----------------------------------------

enum class Closing { close_button, destroyed };

void PrintTo(Closing closing, std::ostream* out) {
  *out << (closing == Closing::destroyed ? "destroyed" : "close button");
}

constexpr int OUTLINE_SIDE = 20;

// The cells, in drawing order, of a square outline in the arena that no
// agent stands on at power-on (edit mode walls only free cells); the start
// is the same every time, so a headless run tells where the agents are.
std::vector<std::pair<int, int>> free_outline() {
  const Replay start = replay("passes 1\nagents\n");
  std::vector<std::pair<int, int>> agents;
  for (const std::string& line : start.out) {
    int id = 0, x = 0, y = 0;
    if (std::sscanf(line.c_str(), "%d %d %d", &id, &x, &y) == 3) {
      agents.emplace_back(x, y);
    }
  }
  if (agents.size() < 100) return {};
  for (int top = 20; top + OUTLINE_SIDE < 120; top += 3) {
    for (int left = 20; left + OUTLINE_SIDE < 112; left += 3) {
      const int right = left + OUTLINE_SIDE;
      const int bottom = top + OUTLINE_SIDE;
      std::vector<std::pair<int, int>> outline;
      for (int x = left; x < right; ++x) outline.emplace_back(x, top);
      for (int y = top; y < bottom; ++y) outline.emplace_back(right, y);
      for (int x = right; x > left; --x) outline.emplace_back(x, bottom);
      for (int y = bottom; y >= top; --y) outline.emplace_back(left, y);
      const bool free =
          std::none_of(outline.begin(), outline.end(), [&](const auto& cell) {
            return std::find(agents.begin(), agents.end(), cell) !=
                   agents.end();
          });
      if (free) return outline;
    }
  }
  return {};
}

class ClosedWhileBusy : public WindowRobustness,
                        public ::testing::WithParamInterface<Closing> {};

// Flat out, the goal inside a closed outline: no agent reaches it, every
// agent probes at every tick. A close then still ends the program its usual
// way, not by the watchdog.
TEST_P(ClosedWhileBusy, EndsTheProgramItsUsualWay) {
  Session session;
  ASSERT_NO_FATAL_FAILURE(start(session, 0));
  const std::vector<std::pair<int, int>> outline = free_outline();
  ASSERT_FALSE(outline.empty()) << "no square free of agents";
  std::string stroke = to(outline[0].first, outline[0].second) + "mousedown 1";
  // Four times round: a pointer that moves on before the program looks
  // skips a cell, as a fast hand does, and a busy machine (the sanitizer
  // build beside other tests) may look late more than once.
  for (int round = 0; round < 4; ++round) {
    for (const auto& [x, y] : outline) stroke += " sleep 0.015" + to(x, y);
  }
  xdotool(stroke + " sleep 0.02 mouseup 1", session);
  xdotool("sleep 0.1 key space", session);
  xdotool("sleep 0.1" +
              to(outline[0].first + OUTLINE_SIDE / 2,
                 outline[0].second + OUTLINE_SIDE / 2) +
              "click 1",
          session);
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(session.handrail->running()) << read_file(session.log);
  if (GetParam() == Closing::destroyed) {
    xdotool("windowclose %w", session);
  } else {
    ASSERT_TRUE(x_client::ask_window_to_close(display_, session.window));
  }
  expect_ended_cleanly(session);

  // The outline was whole: the replayed screen, just before the Esc, shows
  // every cell of it walled.
  std::string script = read_file(session.record);
  const std::size_t escape = script.rfind("key 0x011B");
  ASSERT_NE(escape, std::string::npos);
  script.insert(escape, "screen\n");
  const Replay replayed = replay(script);
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  ASSERT_GE(replayed.out.size(), 201u);
  ASSERT_EQ(replayed.out[0], "screen");
  int gaps = 0;
  for (const auto& [x, y] : outline) {
    const char cell = replayed.out[1 + y][x];
    if (cell != '3' && ++gaps <= 5) {
      ADD_FAILURE() << "outline cell " << x << "," << y << " is " << cell;
    }
  }
  EXPECT_EQ(gaps, 0) << "the goal was not closed in";
}

INSTANTIATE_TEST_SUITE_P(Ways, ClosedWhileBusy,
                         ::testing::Values(Closing::close_button,
                                           Closing::destroyed),
                         [](const auto& info) {
                           return info.param == Closing::destroyed
                                      ? std::string("WindowDestroyed")
                                      : std::string("CloseButton");
                         });

}  // namespace
