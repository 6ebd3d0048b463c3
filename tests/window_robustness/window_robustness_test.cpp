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
#include <vector>

#include "support/child_process.h"
#include "support/headless_replay.h"
#include "support/shell_command.h"
#include "support/window_session.h"
#include "support/window_stroke.h"
#include "support/x_client.h"
#include "support/xvfb_display.h"
#include "x_focus.h"

namespace {

using namespace std::chrono_literals;
using test_support::Cell;
using test_support::lines_of;
using test_support::mouse_line;
using test_support::passes_in;
using test_support::read_file;
using test_support::replay_headless;
using test_support::WindowSession;
using test_support::XvfbDisplay;

constexpr int SCALE = 2;  // a 640 x 480 window: 2 across, 2.4 down per pixel
constexpr int WINDOW_WIDTH = 320 * SCALE;
constexpr int WINDOW_HEIGHT = 240 * SCALE;
// Passes that cover a few frames at the default pace: the front end has
// taken the window's events and presented since.
constexpr std::int64_t A_FEW_FRAMES = 20;
constexpr const char* WATCHDOG_MESSAGE = "ending by force";
constexpr const char* LOSS_MESSAGE = "window was destroyed from outside";

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-robust-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// One recorded window session on the test's display.
struct Session {
  std::string record = temp_path("session.txt");
  std::unique_ptr<WindowSession> window;

  ~Session() { std::filesystem::remove(record); }
  ChildProcess& process() { return window->process(); }
  std::string log() const { return window->log(); }
  // Waits until the recording has the line.
  bool recorded(const std::string& line) {
    return window->wait_for_file(record, [&](const std::string& text) {
      return text.find(line) != std::string::npos;
    });
  }
};

class WindowRobustness : public ::testing::Test {
 protected:
  void SetUp() override {
    // A server of each test's own, side by side with the others.
    display_ = std::make_unique<XvfbDisplay>("1024x768x24");
    if (!display_->trouble().empty()) GTEST_SKIP() << display_->trouble();
  }

  // xdotool on our display, %w the session's window.
  void xdotool(const std::string& command, Session& session) {
    EXPECT_TRUE(session.window->xdotool(command)) << session.window->failure();
  }

  // Starts a recorded session and waits until the program is in edit mode
  // in its shown window.
  void start(Session& session, int speed) {
    session.window = std::make_unique<WindowSession>(
        *display_,
        std::vector<std::string>{"--record", session.record, "--scale",
                                 std::to_string(SCALE), "--speed",
                                 std::to_string(speed)},
        temp_path("handrail.log"));
    ASSERT_TRUE(session.window->wait_until_shown())
        << "the window did not appear in edit mode\n"
        << session.window->failure();
  }

  static std::string to(int x, int y) {
    return test_support::pointer_to({x, y}, SCALE);
  }

  // A click over a screen pixel, seen by the program down and up.
  void click(Session& session, const Cell& pixel) {
    xdotool(test_support::pointer_to(pixel, SCALE) + "click 1", session);
    ASSERT_TRUE(session.recorded(mouse_line(pixel, 1))) << "the press";
    ASSERT_TRUE(session.recorded(mouse_line(pixel, 0))) << "the release";
  }

  // A short wall stroke in edit mode, pixel by pixel, then simulation mode
  // and a goal: the agents walk.
  void set_agents_walking(Session& session) {
    std::vector<Cell> stroke;
    for (int y = 20; y <= 30; ++y) stroke.emplace_back(30, y);
    ASSERT_TRUE(test_support::draw_stroke(*session.window, session.record,
                                          stroke, 50, SCALE));
    xdotool("key --window %w space", session);
    ASSERT_TRUE(session.window->wait_for_title_part("simulation mode"))
        << session.window->failure();
    click(session, {90, 100});
    ASSERT_TRUE(session.window->wait_for_more_passes(A_FEW_FRAMES))
        << session.window->failure();
  }

  // The session must have ended the program's usual way: status 0 in time,
  // without the closing watchdog, the recording complete and replaying
  // headless into text mode at the window's own pass count.
  void expect_ended_cleanly(Session& session) {
    const std::optional<int> status =
        session.process().wait_for_exit(test_support::PROGRESS_LIMIT);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    const std::string log = session.log();
    EXPECT_EQ(*status, 0) << log;
    EXPECT_EQ(log.find(WATCHDOG_MESSAGE), std::string::npos)
        << "the program was cut off, not ended: " << log;
    EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log;  // sanitizers
    EXPECT_EQ(log.find("runtime error:"), std::string::npos) << log;

    const std::string script = read_file(session.record);
    const std::int64_t window_passes = test_support::recorded_passes(script);
    ASSERT_GE(window_passes, 0) << "the recording is not complete: " << script;
    EXPECT_NE(script.find("\nkey 0x011B\n"), std::string::npos)
        << "the program should have been ended by Esc";

    const test_support::Replay replayed = replay_headless(script);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.err, "");
    ASSERT_FALSE(replayed.out.empty());
    EXPECT_TRUE(replayed.out.back().starts_with("ended video=03 "))
        << replayed.out.back();
    EXPECT_EQ(passes_in(replayed.out.back()), window_passes)
        << "the replay should run as many passes as the window did";
  }

  std::unique_ptr<XvfbDisplay> display_;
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
  if (c.button_held) {
    xdotool(to(100, 60) + "mousedown 1", session);
    ASSERT_TRUE(session.recorded(mouse_line({100, 60}, 1)))
        << session.window->failure();
  }
  ASSERT_TRUE(session.window->wait_for_more_passes(A_FEW_FRAMES))
      << session.window->failure();
  switch (c.ending) {
    case Ending::sigint: session.process().signal(SIGINT); break;
    case Ending::sigterm: session.process().signal(SIGTERM); break;
    case Ending::destroyed: xdotool("windowclose %w", session); break;
  }
  expect_ended_cleanly(session);
  if (c.button_held) xdotool("mouseup 1", session);
  if (c.ending == Ending::destroyed) {
    EXPECT_NE(session.log().find(LOSS_MESSAGE), std::string::npos)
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

// A pace parameter's name: passes per second, 0 flat out.
std::string pace_name(const ::testing::TestParamInfo<int>& info) {
  return info.param == 0 ? std::string("FlatOut")
                         : std::to_string(info.param) + "PerSecond";
}

// The X server held still (SIGSTOP) for as long as it lives, and let go on.
class HeldServer {
 public:
  explicit HeldServer(XvfbDisplay& display) : display_(display) {
    display_.signal_server(SIGSTOP);
  }
  ~HeldServer() { display_.signal_server(SIGCONT); }
  HeldServer(const HeldServer&) = delete;
  HeldServer& operator=(const HeldServer&) = delete;

 private:
  XvfbDisplay& display_;
};

class DestroyedThenServerHeld : public WindowRobustness,
                                public ::testing::WithParamInterface<int> {};

// Once the program has its Esc for a window destroyed from outside, the
// server answers nothing more: a front end that still waited on it (for
// events, a present, the title, the window's tearing down) would hang there
// until the watchdog. The program ends its usual way without it.
TEST_P(DestroyedThenServerHeld, StillEndsTheProgramItsUsualWay) {
  Session session;
  ASSERT_NO_FATAL_FAILURE(start(session, GetParam()));
  set_agents_walking(session);
  xdotool("windowclose %w", session);
  ASSERT_TRUE(session.recorded("\nkey 0x011B\n")) << session.log();
  {
    const HeldServer held(*display_);
    ASSERT_TRUE(session.process()
                    .wait_for_exit(test_support::PROGRESS_LIMIT)
                    .has_value())
        << "the program did not end with the server held";
  }
  expect_ended_cleanly(session);
}

INSTANTIATE_TEST_SUITE_P(Paces, DestroyedThenServerHeld,
                         ::testing::Values(300, 0), pace_name);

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
  const std::string id = session.window->id();
  for (std::size_t at = drag.find("%w"); at != std::string::npos;
       at = drag.find("%w", at)) {
    drag.replace(at, 2, id);
  }
  ChildProcess dragging({"sh", "-c", display_->on_display("xdotool " + drag)},
                        temp_path("drag.log"));
  // Well into the drag, as the recording shows, with most of it to come.
  ASSERT_TRUE(session.window->wait_for_file(
      session.record,
      [](const std::string& text) {
        const std::size_t start = text.find("\nmouse 10 10 1\n");
        if (start == std::string::npos) return false;
        int moves = 0;
        for (std::size_t at = text.find("\nmouse ", start + 1);
             at != std::string::npos; at = text.find("\nmouse ", at + 1)) {
          ++moves;
        }
        return moves >= 20;
      }))
      << session.window->failure();
  session.process().signal(SIGKILL);
  ASSERT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT),
            128 + SIGKILL);
  EXPECT_TRUE(dragging.wait_for_exit(test_support::PROGRESS_LIMIT).has_value());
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
  const test_support::Replay replayed = replay_headless(script + "status\n");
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

INSTANTIATE_TEST_SUITE_P(Paces, Killed, ::testing::Values(300, 0), pace_name);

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
    // A few frames in each state.
    ASSERT_TRUE(session.window->wait_for_more_passes(A_FEW_FRAMES))
        << "after " << step << "\n"
        << session.window->failure();
  }
  xdotool("windowmap %w windowsize %w " + std::to_string(WINDOW_WIDTH) + " " +
              std::to_string(WINDOW_HEIGHT),
          session);
  // The server has the size back, and the program has run frames since,
  // its front end having taken the window's events.
  ASSERT_TRUE(session.window->wait_for_title([&](const std::string&) {
    const Output geometry = shell(display_->on_display(
        "xdotool getwindowgeometry --shell " + session.window->id()));
    return geometry.text.find("WIDTH=" + std::to_string(WINDOW_WIDTH) +
                              "\nHEIGHT=" + std::to_string(WINDOW_HEIGHT)) !=
           std::string::npos;
  }));
  ASSERT_TRUE(session.window->wait_for_more_passes(A_FEW_FRAMES))
      << session.window->failure();
  click(session, {100, 100});
  ASSERT_TRUE(x_client::ask_window_to_close(display_->name(),
                                            session.window->window()));
  expect_ended_cleanly(session);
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

// An X error about the window after the session has closed it (SDL may
// send the window a wake-up as it goes; here the program sends one on
// purpose) comes back while SDL tears down: it must not end the process
// with Xlib's status 1 after everything was written.
TEST_F(WindowRobustness, AnXErrorAfterTheCloseIsNoFailure) {
  ::setenv("HANDRAIL_TEST_X_ERROR_AFTER_CLOSE", "1", 1);
  Session session;
  ASSERT_NO_FATAL_FAILURE(start(session, 300));
  ::unsetenv("HANDRAIL_TEST_X_ERROR_AFTER_CLOSE");
  ASSERT_TRUE(x_client::ask_window_to_close(display_->name(),
                                            session.window->window()));
  expect_ended_cleanly(session);
  EXPECT_EQ(session.log().find("X Error"), std::string::npos) << session.log();
}

// Focus lost with the button held: the program sees the button let go (the
// window would never hear of its release), and runs on.
TEST_F(WindowRobustness, FocusLossLetsGoOfTheButtonsAndRunsOn) {
  ::setenv("SDL_MOUSE_FOCUS_CLICKTHROUGH", "1", 1);  // see below
  Session session;
  ASSERT_NO_FATAL_FAILURE(start(session, 300));
  set_agents_walking(session);
  xdotool("windowfocus --sync %w" + to(60, 70) + "mousedown 1", session);
  ASSERT_TRUE(session.recorded(mouse_line({60, 70}, 1)))
      << session.window->failure();
  {
    const x_focus::FocusThief thief(display_->name());
    ASSERT_TRUE(thief.ok());
    EXPECT_TRUE(session.recorded(mouse_line({60, 70}, 0)))
        << "the held button should be released when the focus goes";
  }
  xdotool("mouseup 1", session);

  // With the focus back the window takes the pointer again. (SDL drops a
  // click that comes within moments of a window's gaining the focus, as the
  // click that gives it; the test's session lets it through instead.)
  xdotool("windowfocus --sync %w", session);
  click(session, {100, 100});
  ASSERT_TRUE(x_client::ask_window_to_close(display_->name(),
                                            session.window->window()));
  expect_ended_cleanly(session);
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
std::vector<Cell> free_outline() {
  const std::vector<Cell> agents = test_support::agent_cells_at_start();
  if (agents.size() < 100) return {};
  for (int top = 20; top + OUTLINE_SIDE < 120; top += 3) {
    for (int left = 20; left + OUTLINE_SIDE < 112; left += 3) {
      const int right = left + OUTLINE_SIDE;
      const int bottom = top + OUTLINE_SIDE;
      std::vector<Cell> outline;
      for (int x = left; x < right; ++x) outline.emplace_back(x, top);
      for (int y = top; y < bottom; ++y) outline.emplace_back(right, y);
      for (int x = right; x > left; --x) outline.emplace_back(x, bottom);
      for (int y = bottom; y > top; --y) outline.emplace_back(left, y);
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
  const std::vector<Cell> outline = free_outline();
  ASSERT_FALSE(outline.empty()) << "no square free of agents";
  ASSERT_TRUE(test_support::draw_stroke(*session.window, session.record,
                                        outline, 66, SCALE));
  xdotool("key --window %w space", session);
  ASSERT_TRUE(session.window->wait_for_title_part("simulation mode"))
      << session.window->failure();
  click(session, {outline[0].first + OUTLINE_SIDE / 2,
                  outline[0].second + OUTLINE_SIDE / 2});
  // Ticks enough that every agent is probing round the outline.
  ASSERT_TRUE(session.window->wait_for_more_passes(500))
      << session.window->failure();
  if (GetParam() == Closing::destroyed) {
    xdotool("windowclose %w", session);
  } else {
    ASSERT_TRUE(x_client::ask_window_to_close(display_->name(),
                                              session.window->window()));
  }
  expect_ended_cleanly(session);

  // The outline was whole: the replayed screen, just before the Esc, shows
  // every cell of it walled.
  std::string script = read_file(session.record);
  const std::size_t escape = script.rfind("key 0x011B");
  ASSERT_NE(escape, std::string::npos);
  script.insert(escape, "screen\n");
  const test_support::Replay replayed = replay_headless(script);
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
