// The real window under Xvfb: a person's session driven with xdotool,
// recorded, screenshotted, closed, and replayed headless to the same screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "display_claim.h"
#include "frontends/world/generators.h"
#include "frontends/world/map_file.h"
#include "frontends/world/program_run.h"
#include "maps/map_writer.h"
#include "pc/video.h"
#include "shell_command.h"
#include "x_client.h"

namespace {

using namespace std::chrono_literals;

constexpr int SCALE = 2;  // a 640 x 480 window: 2 across, 2.4 down per pixel
constexpr int WINDOW_WIDTH = 320 * SCALE;
constexpr int WINDOW_HEIGHT = 240 * SCALE;
constexpr int ARENA_WIDTH = 120;
constexpr int ARENA_HEIGHT = 128;
constexpr int COLOUR_WALL = 3;
constexpr int COLOUR_AGENT = 4;

using Child = ChildProcess;

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-xvfb-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// The window's pixel at the middle of screen pixel (x, y).
int window_x(int x) { return x * SCALE + SCALE / 2; }
int window_y(int y) { return (y * 12 + 6) * SCALE / 10; }

struct Screenshot {
  std::vector<unsigned char> rgb;  // WINDOW_WIDTH x WINDOW_HEIGHT
  const unsigned char* at(int screen_x, int screen_y) const {
    return &rgb[(window_y(screen_y) * WINDOW_WIDTH + window_x(screen_x)) * 3];
  }
};

class XvfbSession : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!have(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    // Numbers of our own, claimed: tests run side by side must never share
    // a server, or one's keys would reach the other's window.
    for (int i = 0; i < 50 && claim_ < 0; ++i) {
      const int n = 90 + (static_cast<int>(::getpid()) + i) % 50;
      claim_ = claim_display(n);
      if (claim_ >= 0) display_ = ":" + std::to_string(n);
    }
    if (claim_ < 0) GTEST_SKIP() << "no free X display number";
    xvfb_ = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", display_, "-screen", "0",
                                 "2048x1024x24", "-nolisten", "tcp"},
        temp_path("xvfb.log"));
    for (int tries = 0; tries < 100; ++tries) {
      if (!xvfb_->running()) break;
      // Ours answers, not some other server that took the number meanwhile.
      if (x_client::display_answers(display_) && xvfb_->running()) {
        ready_ = true;
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
    if (!ready_)
      GTEST_SKIP() << "no X server could be started (Xvfb " << display_ << ")";
    ::setenv("DISPLAY", display_.c_str(), 1);
  }

  // xdotool on our display; returns its output.
  std::string xdotool(const std::string& arguments) {
    const Output out = shell("DISPLAY=" + display_ + " xdotool " + arguments);
    EXPECT_EQ(out.status, 0) << "xdotool " << arguments;
    return out.text;
  }

  // The program's window, once it has appeared (0 if it never does).
  unsigned long find_window() {
    unsigned long window = 0;
    for (int tries = 0; tries < 200 && window == 0; ++tries) {
      const Output found =
          shell("DISPLAY=" + display_ + " xdotool search --name '^handrail'");
      if (found.status == 0) window = std::stoul(found.text);
      if (window == 0) std::this_thread::sleep_for(50ms);
    }
    return window;
  }

  Screenshot screenshot(unsigned long window, const std::string& name) {
    const std::string path = temp_path(name);
    Screenshot shot;
    const Output out =
        shell("DISPLAY=" + display_ + " import -silent -window " +
              std::to_string(window) + " -depth 8 rgb:" + path);
    EXPECT_EQ(out.status, 0) << "import failed";
    std::ifstream in(path, std::ios::binary);
    shot.rgb.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    return shot;
  }

  void TearDown() override {
    xvfb_.reset();  // the server goes before its number's lock
    if (claim_ >= 0) ::close(claim_);
  }

  std::string display_;
  int claim_ = -1;  // the lock on the display number
  std::unique_ptr<Child> xvfb_;
  bool ready_ = false;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST_F(XvfbSession, RecordedSessionReplaysToTheScreenTheWindowShowed) {
  const std::string record = temp_path("session.txt");
  Child handrail(
      {HANDRAIL_BINARY, "--record", record, "--scale", std::to_string(SCALE)},
      temp_path("handrail.log"));

  const unsigned long window = find_window();
  ASSERT_NE(window, 0u) << "the window did not appear";
  const std::string w = " --window " + std::to_string(window) + " ";
  const std::string geometry =
      xdotool("getwindowgeometry --shell " + std::to_string(window));
  EXPECT_NE(geometry.find("WIDTH=" + std::to_string(WINDOW_WIDTH)),
            std::string::npos)
      << geometry;
  EXPECT_NE(geometry.find("HEIGHT=" + std::to_string(WINDOW_HEIGHT)),
            std::string::npos)
      << geometry;
  std::this_thread::sleep_for(300ms);  // start-up has drawn the agents

  // A short wall down column 60, rows 40..55, pixel by pixel so that the
  // program sees every cell at one of its passes.
  std::string drag = "mousemove" + w + std::to_string(window_x(60)) + " " +
                     std::to_string(window_y(40)) + " mousedown 1 ";
  for (int y = 41; y <= 55; ++y) {
    drag += "sleep 0.03 mousemove" + w + std::to_string(window_x(60)) + " " +
            std::to_string(window_y(y)) + " ";
  }
  drag += "sleep 0.03 mouseup 1";
  xdotool(drag);
  xdotool("sleep 0.1 key space");  // to simulation mode
  xdotool("sleep 0.1 mousemove" + w + std::to_string(window_x(90)) + " " +
          std::to_string(window_y(48)) + " click 1");
  // The pointer goes off the arena; the driver keeps the cursor at its edge.
  xdotool("sleep 0.1 mousemove" + w + "639 479");
  std::this_thread::sleep_for(3s);  // the agents walk
  xdotool("key Pause");             // nothing runs now: the screen holds still
  std::this_thread::sleep_for(400ms);
  const Screenshot shot = screenshot(window, "shot.rgb");
  ASSERT_EQ(shot.rgb.size(), std::size_t{WINDOW_WIDTH} * WINDOW_HEIGHT * 3);

  ASSERT_TRUE(x_client::ask_window_to_close(display_, window));
  EXPECT_EQ(handrail.wait_for_exit(5s), 0) << "closing should end the program";

  // Replay, with the screen and the pointer dumped just before the batch in
  // which the closing typed Esc: the world as the paused window showed it.
  std::ifstream recorded(record);
  std::string script((std::istreambuf_iterator<char>(recorded)), {});
  const std::size_t escape = script.rfind("key 0x011B");
  ASSERT_NE(escape, std::string::npos) << script;
  script.insert(escape, "screen\nstatus\n");
  const std::string replay = temp_path("replay.txt");
  std::ofstream(replay) << script;
  const Output dumped =
      shell(std::string(HANDRAIL_BINARY) + " --headless " + replay);
  ASSERT_EQ(dumped.status, 0) << dumped.text;
  const std::vector<std::string> lines = lines_of(dumped.text);
  ASSERT_GE(lines.size(), 203u);
  ASSERT_EQ(lines[0], "screen");
  int pointer_x = -1;
  int pointer_y = -1;
  ASSERT_EQ(
      std::sscanf(lines[201].c_str(), "status video=13 cursor=0 pointer=%d,%d",
                  &pointer_x, &pointer_y),
      2)
      << lines[201];

  const auto& palette = pc::default_palette();
  int agents_seen = 0;
  int mismatches = 0;
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 0; x < ARENA_WIDTH; ++x) {
      const bool under_cursor = x >= pointer_x && x < pointer_x + 16 &&
                                y >= pointer_y && y < pointer_y + 16;
      if (under_cursor) continue;  // the dump leaves the cursor out
      const char c = lines[1 + y][x];
      ASSERT_NE(c, '+') << "the arena uses the first 16 colours";
      const int index = c <= '9' ? c - '0' : c - 'a' + 10;
      const unsigned char* p = shot.at(x, y);
      const pc::Rgb6 want = palette[index];
      if (p[0] != pc::to_8_bit(want.r) || p[1] != pc::to_8_bit(want.g) ||
          p[2] != pc::to_8_bit(want.b)) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": dump " << c
                        << ", window " << int(p[0]) << "," << int(p[1]) << ","
                        << int(p[2]);
        }
      }
      agents_seen += index == COLOUR_AGENT;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(agents_seen, 90) << "the agents should be on the screen";
  // The wall the drag drew, cyan in the window at its scaled places.
  const pc::Rgb6 cyan = palette[COLOUR_WALL];
  for (int y = 40; y <= 55; ++y) {
    EXPECT_EQ(lines[1 + y][60], '3') << "wall cell 60," << y;
    EXPECT_EQ(shot.at(60, y)[1], pc::to_8_bit(cyan.g)) << "wall 60," << y;
  }
  // The agents went toward the goal at (90, 48): more of them right of the
  // wall than where they started, spread over the whole arena.
  int near_goal = 0;
  for (int y = 28; y <= 68; ++y) {
    for (int x = 70; x <= 110; ++x) near_goal += lines[1 + y][x] == '4';
  }
  EXPECT_GT(near_goal, 50) << "the agents should have gathered at the goal";

  std::filesystem::remove(record);
  std::filesystem::remove(replay);
}

// A script that draws a wall, sends the agents past it for 300 ticks and
// goes back to edit mode, where the screen then holds still: the dumps mark
// that moment.
std::string still_ending_script() {
  std::string script = "passes 600\n";  // time to switch the inspector on
  for (int y = 40; y <= 55; ++y) {
    script += "mouse 60 " + std::to_string(y) + " 1\npasses 1\n";
  }
  script += "mouse 60 55 0\npasses 1\nkey 0x3920\npasses 1\n";  // simulation
  script += "mouse 90 48 1\npasses 1\nmouse 90 48 0\npasses 1500\n";
  script += "key 0x3920\npasses 5\n";  // edit mode: nothing moves now
  // The second screen dump only pushes the first ones out of the buffer.
  script += "agents\nscreen\nstatus\nscreen\npasses 2000000\n";
  return script;
}

struct PlayedWindow {
  Screenshot shot;
  int width = 0;
  std::string dumps;
};

TEST_F(XvfbSession, InspectorLeavesTheProgramsPictureAsItWas) {
  const std::string script_path = temp_path("still.txt");
  std::ofstream(script_path) << still_ending_script();

  const auto play = [&](bool inspector, const std::string& name) {
    PlayedWindow played;
    const std::string log = temp_path(name + ".log");
    Child handrail({HANDRAIL_BINARY, "--play", script_path, "--scale",
                    std::to_string(SCALE), "--speed", "600"},
                   log);
    const unsigned long window = find_window();
    EXPECT_NE(window, 0u) << "the window did not appear";
    if (window == 0) return played;
    const std::string id = std::to_string(window);
    const auto width = [&] {
      const std::string geometry = xdotool("getwindowgeometry --shell " + id);
      const std::size_t at = geometry.find("WIDTH=");
      return at == std::string::npos ? 0 : std::stoi(geometry.substr(at + 6));
    };
    // The pointer over an agent's starting place chooses it; the keys go
    // to the window under the pointer.
    xdotool("mousemove --window " + id + " " + std::to_string(window_x(30)) +
            " " + std::to_string(window_y(30)));
    if (inspector) {
      xdotool("key ctrl+alt+i");
      for (int tries = 0; tries < 100 && width() == WINDOW_WIDTH; ++tries) {
        std::this_thread::sleep_for(20ms);
      }
    }
    // Wait for the dumps: the program has reached its still ending.
    for (int tries = 0; tries < 400; ++tries) {
      std::ifstream in(log);
      played.dumps.assign(std::istreambuf_iterator<char>(in), {});
      const std::size_t status = played.dumps.find("status video=");
      const std::size_t end = played.dumps.find('\n', status);
      if (status != std::string::npos && end != std::string::npos) {
        played.dumps.resize(end + 1);
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
    std::this_thread::sleep_for(400ms);  // presented, panel included
    played.width = width();
    played.shot = screenshot(window, name + ".rgb");
    x_client::ask_window_to_close(display_, window);
    handrail.wait_for_exit(5s);
    std::filesystem::remove(log);
    return played;
  };

  const PlayedWindow plain = play(false, "plain");
  const PlayedWindow inspected = play(true, "inspected");
  std::filesystem::remove(script_path);

  ASSERT_NE(plain.dumps.find("status video=13"), std::string::npos)
      << plain.dumps;
  // The machine and the world went the same way with the inspector on.
  EXPECT_EQ(inspected.dumps, plain.dumps);
  ASSERT_EQ(plain.width, WINDOW_WIDTH);
  ASSERT_GT(inspected.width, WINDOW_WIDTH) << "the window should widen";
  ASSERT_EQ(plain.shot.rgb.size(),
            std::size_t{WINDOW_WIDTH} * WINDOW_HEIGHT * 3);
  ASSERT_EQ(inspected.shot.rgb.size(),
            std::size_t(inspected.width) * WINDOW_HEIGHT * 3);

  // The program's picture, pixel for pixel where it was.
  int mismatches = 0;
  for (int y = 0; y < WINDOW_HEIGHT; ++y) {
    for (int x = 0; x < WINDOW_WIDTH; ++x) {
      const unsigned char* a = &plain.shot.rgb[(y * WINDOW_WIDTH + x) * 3];
      const unsigned char* b =
          &inspected.shot.rgb[(std::size_t(y) * inspected.width + x) * 3];
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
        if (++mismatches <= 5) {
          ADD_FAILURE() << "window pixel " << x << "," << y << ": " << int(a[0])
                        << "," << int(a[1]) << "," << int(a[2])
                        << " without the inspector, " << int(b[0]) << ","
                        << int(b[1]) << "," << int(b[2]) << " with it";
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  int agents_seen = 0;
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 0; x < ARENA_WIDTH; ++x) {
      const unsigned char* p = plain.shot.at(x, y);
      agents_seen += p[0] > 100 && p[1] < 60 && p[2] < 60;  // red
    }
  }
  EXPECT_GT(agents_seen, 50) << "the picture compared should show the agents";

  // The panel beside it: its background, with text and the arena's copy
  // drawn over it.
  int lit = 0;
  int bright = 0;
  const int panel_width = inspected.width - WINDOW_WIDTH;
  for (int y = 0; y < WINDOW_HEIGHT; ++y) {
    for (int x = WINDOW_WIDTH; x < inspected.width; ++x) {
      const unsigned char* p =
          &inspected.shot.rgb[(std::size_t(y) * inspected.width + x) * 3];
      lit += p[0] + p[1] + p[2] > 0;
      bright += p[0] > 150 && p[1] > 150 && p[2] > 150;
    }
  }
  EXPECT_GT(lit, panel_width * WINDOW_HEIGHT / 2) << "the panel is not shown";
  EXPECT_GT(bright, 500) << "the panel shows no text";
}

// The window started with --world: once the script that draws the map has
// run (its lines are in the recording), the window shows the map's walls,
// and the recording replays to that screen.
TEST_F(XvfbSession, StartsWithTheWorldsWallsDrawnAndRecordsThem) {
  const std::string map_path = temp_path("rooms.map");
  world::MazeRequest maze;
  maze.kind = world::MazeKind::rooms;
  maze.seed = 5;
  maze.corridor = 2;
  const maps::GridMap map = world::generate_maze(maze);
  std::string error;
  ASSERT_TRUE(maps::save_map_file(map, map_path, error)) << error;
  const auto script = world::start_script_for_map(map_path, world::Fit::center,
                                                  "the test", error);
  ASSERT_TRUE(script) << error;
  const std::size_t script_mice = [&] {
    std::size_t count = 0;
    for (const std::string& line : lines_of(script->text)) {
      count += line.rfind("mouse ", 0) == 0;
    }
    return count;
  }();

  const std::string record = temp_path("world-session.txt");
  Child handrail({HANDRAIL_BINARY, "--world", map_path, "--record", record,
                  "--scale", std::to_string(SCALE)},
                 temp_path("world.log"));
  const unsigned long window = find_window();
  ASSERT_NE(window, 0u) << "the window did not appear";
  const std::string id = std::to_string(window);

  // Waits on the program: the recording holds every line of the drawing.
  const auto recorded = [&] {
    std::ifstream in(record);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  std::size_t mice = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    mice = 0;
    for (const std::string& line : lines_of(recorded())) {
      mice += line.rfind("mouse ", 0) == 0;
    }
    if (mice >= script_mice) break;
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_GE(mice, script_mice) << "the drawing was not recorded in time";
  // Halted, the machine takes no more input; the title says so.
  xdotool("key --window " + id + " Pause");
  std::string title;
  while (std::chrono::steady_clock::now() < deadline &&
         title.find("paused") == std::string::npos) {
    title = xdotool("getwindowname " + id);
    if (title.find("paused") == std::string::npos) {
      std::this_thread::sleep_for(20ms);
    }
  }
  ASSERT_NE(title.find("paused"), std::string::npos) << title;

  // The pointer's pixel, kept inside the interior by the driver: the cursor
  // covers 16 x 16 pixels from there.
  int pointer_x = 0;
  int pointer_y = 0;
  for (const std::string& line : lines_of(recorded())) {
    int x = 0, y = 0, b = 0;
    if (std::sscanf(line.c_str(), "mouse %d %d %d", &x, &y, &b) == 3) {
      pointer_x = std::clamp(x, 1, ARENA_WIDTH - 2);
      pointer_y = std::clamp(y, 1, ARENA_HEIGHT - 2);
    }
  }
  const auto under_cursor = [&](int x, int y) {
    return x >= pointer_x && x < pointer_x + 16 && y >= pointer_y &&
           y < pointer_y + 16;
  };
  std::vector<std::vector<int>> expected(ARENA_HEIGHT,
                                         std::vector<int>(ARENA_WIDTH, 0));
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 0; x < ARENA_WIDTH; ++x) {
      const bool ring =
          x == 0 || y == 0 || x == ARENA_WIDTH - 1 || y == ARENA_HEIGHT - 1;
      expected[y][x] = ring ? 8 : map.is_wall(x, y) ? COLOUR_WALL : 0;
    }
  }
  for (const world::Cell& agent : world::agent_start_cells()) {
    expected[agent.y][agent.x] = COLOUR_AGENT;
  }
  const auto& palette = pc::default_palette();
  const auto differences = [&](const Screenshot& shot) {
    int count = 0;
    for (int y = 0; y < ARENA_HEIGHT; ++y) {
      for (int x = 0; x < ARENA_WIDTH; ++x) {
        if (under_cursor(x, y)) continue;
        const pc::Rgb6 want = palette[expected[y][x]];
        const unsigned char* p = shot.at(x, y);
        count += p[0] != pc::to_8_bit(want.r) || p[1] != pc::to_8_bit(want.g) ||
                 p[2] != pc::to_8_bit(want.b);
      }
    }
    return count;
  };
  // The halted window presents what it has not shown yet; wait for it.
  Screenshot shot;
  int wrong = -1;
  while (std::chrono::steady_clock::now() < deadline && wrong != 0) {
    shot = screenshot(window, "world.rgb");
    ASSERT_EQ(shot.rgb.size(), std::size_t{WINDOW_WIDTH} * WINDOW_HEIGHT * 3);
    wrong = differences(shot);
    if (wrong != 0) std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(wrong, 0) << "arena pixels unlike the map's walls and the agents";

  ASSERT_TRUE(x_client::ask_window_to_close(display_, window));
  EXPECT_EQ(handrail.wait_for_exit(5s), 0) << "closing should end the program";

  // The recording, replayed with a screen dump before the closing's Esc.
  std::string replay_script = recorded();
  const std::size_t escape = replay_script.rfind("key 0x011B");
  ASSERT_NE(escape, std::string::npos) << replay_script;
  replay_script.insert(escape, "screen\n");
  const std::string replay = temp_path("world-replay.txt");
  std::ofstream(replay) << replay_script;
  const Output dumped =
      shell(std::string(HANDRAIL_BINARY) + " --headless " + replay);
  ASSERT_EQ(dumped.status, 0) << dumped.text;
  const std::vector<std::string> lines = lines_of(dumped.text);
  ASSERT_GE(lines.size(), 201u);
  int replay_wrong = 0;
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 0; x < ARENA_WIDTH; ++x) {
      if (under_cursor(x, y)) continue;
      const char c = lines[1 + y][x];
      replay_wrong += (c <= '9' ? c - '0' : c - 'a' + 10) != expected[y][x];
    }
  }
  EXPECT_EQ(replay_wrong, 0) << "the replayed screen should be the window's";
  std::filesystem::remove(map_path);
  std::filesystem::remove(record);
  std::filesystem::remove(replay);
}

}  // namespace
