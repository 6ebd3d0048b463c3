// The real window under Xvfb, with and without a window manager, on a
// desktop's and a projector's screen: the inspector's panel whole on the
// screen at a readable whole scale, after a resize to a low window too; the
// mode badge in sight, full screen included; Zoom filling the window with
// the arena, the pointer finding the arena's cells there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frontends/inspector/live_view.h"
#include "frontends/inspector/overlay.h"
#include "support/shell_command.h"
#include "support/window_manager.h"
#include "support/window_session.h"
#include "support/window_stroke.h"
#include "support/x_client.h"
#include "support/xvfb_display.h"

namespace {

using test_support::WindowManager;
using test_support::WindowSession;
using test_support::XvfbDisplay;

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("handrail-fit-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool inside(const Box& outer) const {
    return x >= outer.x && y >= outer.y && x + width <= outer.x + outer.width &&
           y + height <= outer.y + outer.height;
  }
};

// The whole screen as the X server has it: what is off it is not there.
struct ScreenShot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
  // Within a step or two: a panel shrunk is smoothed, and a renderer's
  // smoothing of even colour may round it.
  bool is(int x, int y, inspector::Rgb c) const {
    const unsigned char* p = at(x, y);
    return std::abs(p[0] - c.r) <= 2 && std::abs(p[1] - c.g) <= 2 &&
           std::abs(p[2] - c.b) <= 2;
  }
  // The smallest box holding every pixel of the colour within `within`.
  std::optional<Box> bounds_of(inspector::Rgb colour, const Box& within) const {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = std::max(0, within.y);
         y < std::min(height, within.y + within.height); ++y) {
      for (int x = std::max(0, within.x);
           x < std::min(width, within.x + within.width); ++x) {
        if (!is(x, y, colour)) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    }
    if (x1 < 0) return std::nullopt;
    return Box{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
  int count(const Box& within, bool (*wanted)(const unsigned char*)) const {
    int n = 0;
    for (int y = std::max(0, within.y);
         y < std::min(height, within.y + within.height); ++y) {
      for (int x = std::max(0, within.x);
           x < std::min(width, within.x + within.width); ++x) {
        n += wanted(at(x, y));
      }
    }
    return n;
  }
};

bool bright(const unsigned char* p) {
  return p[0] > 150 && p[1] > 150 && p[2] > 150;
}
bool agent_red(const unsigned char* p) {
  return p[0] > 100 && p[1] < 60 && p[2] < 60;
}
// The badge's letters in edit mode (mode_badge.cpp).
bool edit_badge_text(const unsigned char* p) {
  return p[0] == 120 && p[1] == 240 && p[2] == 240;
}
constexpr inspector::Rgb BADGE_PLATE = {40, 40, 56};

struct Screen {
  int width, height;
  bool managed;  // a window manager runs
};

std::string screen_name(const testing::TestParamInfo<Screen>& info) {
  return std::to_string(info.param.width) + "x" +
         std::to_string(info.param.height) +
         (info.param.managed ? "Managed" : "Bare");
}

class WindowFit : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    if (!display_.trouble().empty()) GTEST_SKIP() << display_.trouble();
    if (!have("import")) GTEST_SKIP() << "import is not installed";
    if (GetParam().managed) {
      manager_.emplace(display_);
      if (!manager_->trouble().empty()) GTEST_SKIP() << manager_->trouble();
    }
  }

  ScreenShot shot() {
    const std::string path = temp_path("root.rgb");
    ScreenShot s;
    s.width = GetParam().width;
    s.height = GetParam().height;
    const Output out = shell(display_.on_display(
        "import -silent -window root -depth 8 rgb:" + path));
    EXPECT_EQ(out.status, 0) << "import failed";
    std::ifstream in(path, std::ios::binary);
    s.rgb.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    if (s.rgb.size() != std::size_t(s.width) * s.height * 3) {
      ADD_FAILURE() << "the screenshot has " << s.rgb.size() << " bytes";
      s.rgb.assign(std::size_t(s.width) * s.height * 3, 0);
    }
    return s;
  }

  // Where the window's inside is on the screen.
  Box geometry(const WindowSession& session) const {
    x_client::WindowBox box;
    if (!x_client::window_box(display_.name(), session.window(), box)) {
      return {};
    }
    return {box.x, box.y, box.width, box.height};
  }

  // Waits until the window has the size wanted (or, with any, a size other
  // than it), then until every refresh since has been presented: a fifth
  // of a second's passes more.
  Box settled(WindowSession& session, int width, int height, bool other) {
    Box box;
    EXPECT_TRUE(session.wait_for_title([&](const std::string&) {
      box = geometry(session);
      const bool same = box.width == width && box.height == height;
      return other ? !same : same;
    })) << "the window stayed "
        << box.width << " x " << box.height;
    EXPECT_TRUE(session.wait_for_more_passes(60)) << session.failure();
    return geometry(session);
  }

  // The panel whole on the screen and in the window, each font pixel
  // `scale` screen pixels (0: any smaller than its own), its text lit.
  Box panel_shown(const ScreenShot& s, const Box& window, int least_scale) {
    const inspector::LiveView view;
    const std::optional<Box> panel =
        s.bounds_of(inspector::PANEL_BACKGROUND, window);
    if (!panel) {
      ADD_FAILURE() << "no panel in the window";
      return {};
    }
    EXPECT_TRUE(panel->inside(window));
    if (least_scale > 0) {
      EXPECT_EQ(panel->width % view.width(), 0) << panel->width;
      EXPECT_GE(panel->width / view.width(), least_scale);
      EXPECT_EQ(panel->height, view.height() * (panel->width / view.width()));
    } else {
      EXPECT_LT(panel->height, view.height());
      EXPECT_NEAR(panel->width * view.height(), panel->height * view.width(),
                  4 * (view.width() + view.height()));
    }
    EXPECT_GT(s.count(*panel, bright), 300) << "the panel shows no text";
    return *panel;
  }

  // The picture beside or above the panel: the agents, and the badge.
  void picture_shown(const ScreenShot& s, const Box& window, const Box& panel) {
    const bool beside = panel.x > window.x;
    const Box picture =
        beside ? Box{window.x, window.y, panel.x - window.x, window.height}
               : Box{window.x, window.y, window.width, panel.y - window.y};
    EXPECT_GT(s.count(picture, agent_red), 50) << "no agents in the picture";
    EXPECT_TRUE(s.bounds_of(BADGE_PLATE, picture).has_value()) << "no badge";
    EXPECT_GT(s.count(picture, edit_badge_text), 20) << "the badge is blank";
  }

  XvfbDisplay display_{std::to_string(GetParam().width) + "x" +
                       std::to_string(GetParam().height) + "x24"};
  std::optional<WindowManager> manager_;
};

TEST_P(WindowFit, TheInspectorIsWholeAndReadableAndTheModeInSight) {
  const Screen screen = GetParam();
  WindowSession session(display_, {}, temp_path("fit.log"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  session.xdotool("mousemove 0 0");  // the driver's cursor off the arena
  const Box before = geometry(session);
  const Box whole_screen{0, 0, screen.width, screen.height};

  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+i"));
  Box window = settled(session, before.width, before.height, true);
  EXPECT_TRUE(window.inside(whole_screen))
      << "the window at " << window.x << "," << window.y << " " << window.width
      << " x " << window.height;
  ScreenShot s = shot();
  Box panel = panel_shown(s, window, 2);
  picture_shown(s, window, panel);

  // A low window: the panel shrinks to fit; nothing is cut off.
  ASSERT_TRUE(session.xdotool("windowsize %w 1500 400"));
  window = settled(session, 1500, 400, false);
  s = shot();
  panel = panel_shown(s, window, 0);
  picture_shown(s, window, panel);

  // Full screen: the badge still there, the panel whole. SDL asks the
  // window manager for it: without one there is no full screen to test.
  if (screen.managed) {
    ASSERT_TRUE(session.xdotool("key --window %w alt+Return"));
    window = settled(session, screen.width, screen.height, false);
    s = shot();
    panel = panel_shown(s, window, 2);
    picture_shown(s, window, panel);
  }

  ASSERT_TRUE(x_client::ask_window_to_close(display_.name(), session.window()));
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowFit,
                         ::testing::Values(Screen{1600, 1200, false},
                                           Screen{1600, 1200, true},
                                           Screen{1920, 1080, false},
                                           Screen{1920, 1080, true}),
                         screen_name);

// Zoomed, the arena fills the window (its frame from top to bottom) and
// the pointer is over the arena's cells: the window's middle is the
// arena's; Ctrl+Alt+A shows the whole screen again.
TEST(WindowZoom, TheArenaFillsTheWindowAndThePointerFindsItsCells) {
  XvfbDisplay display("1024x768x24");
  if (!display.trouble().empty()) GTEST_SKIP() << display.trouble();
  const std::string record = temp_path("zoom.txt");
  WindowSession session(display, {"--zoom", "--scale", "2", "--record", record},
                        temp_path("zoom.log"));
  ASSERT_TRUE(session.wait_until_shown()) << session.failure();
  const auto recorded = [&](const std::string& line) {
    return session.wait_for_file(record, [&](const std::string& text) {
      return text.find(line) != std::string::npos;
    });
  };
  // 640 x 480: the arena 120 x 128 at 4:3 is 375 x 480, centred.
  ASSERT_TRUE(session.xdotool("mousemove --window %w 320 240"));
  EXPECT_TRUE(recorded(test_support::mouse_line({60, 64}, 0)))
      << test_support::read_file(record);
  ASSERT_TRUE(session.xdotool("mousemove --window %w 320 2"));
  EXPECT_TRUE(recorded(test_support::mouse_line({60, 0}, 0)))
      << test_support::read_file(record);
  ASSERT_TRUE(session.xdotool("key --window %w ctrl+alt+a"));
  // The whole screen again: the window's middle is the screen's.
  ASSERT_TRUE(session.xdotool("mousemove --window %w 321 241"));
  EXPECT_TRUE(recorded(test_support::mouse_line({160, 100}, 0)))
      << test_support::read_file(record);
  ASSERT_TRUE(x_client::ask_window_to_close(display.name(), session.window()));
  EXPECT_EQ(session.process().wait_for_exit(test_support::PROGRESS_LIMIT), 0);
  std::filesystem::remove(record);
}

}  // namespace
