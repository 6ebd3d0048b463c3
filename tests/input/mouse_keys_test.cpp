// Mouse keys: a cell a key, inside the arena's frame, the buttons pressed
// and released; what reaches the machine is what a pointer would give, so
// a stroke made with the keys walls every cell it moves over.
#include "frontends/input/mouse_keys.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "frontends/input/machine_input.h"
#include "frontends/input/recorder.h"
#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#include "pc/machine_reads.h"

namespace {

using input::HostControl;
using input::Rect;

// The picture at 1, and at 3 across and 3.6 down, off the window's corner.
constexpr Rect AT_ONE{0, 0, input::SCREEN_WIDTH, input::SCREEN_HEIGHT};
// Multiplying before dividing keeps the 3.6: 200 rows give 720, where 18 / 5 taken first would
// give 600.
constexpr Rect LARGE{17, 9, 3 * input::SCREEN_WIDTH,
                     18 * input::SCREEN_HEIGHT / 5};

// The parameter is the picture's place and size, so the same cells are expected at both scales.
// Keys pass through the person's input to the machine, which tells the recorder, and a test can
// check either end.
class MouseKeysTest : public ::testing::TestWithParam<Rect> {
 protected:
  // The machine is reached through free functions and outlives a test, so it is powered on afresh
  // before the next one.
  void SetUp() override { pc::power_on(); }

  // Presses the keys, then feeds the machine until the walk is done.
  void press(std::initializer_list<HostControl> keys, bool far = false) {
    // The keys are all queued before the machine is fed, so a second key has to count from where
    // the first will end, not from where the machine's pointer is.
    for (const HostControl key : keys) {
      input::press_mouse_key(key, far, GetParam(), person);
    }
    // The walk goes a cell a check, and 40 checks leave ample room for a far move of 8. The check
    // number carries on from one call to the next, so it keeps rising through a test.
    for (int i = 0; i < 40; ++i)
      person.feed_pointer(++check, GetParam(), machine);
  }
  // Across, the driver counts several units to a pixel; down, a unit is a pixel.
  input::ScreenPixel at() const {
    return {pc::mouse_x_units() / pc::MOUSE_UNITS_PER_PIXEL_X,
            pc::mouse_y_units()};
  }

  input::PersonInput person;
  // Declared before the recorder that writes to it, and the recorder before the machine that
  // points at it: members are built in this order.
  std::ostringstream recording;
  input::Recorder recorder{recording};
  input::MachineInput machine{&recorder};
  std::int64_t check = 0;
};

// With no pointer report yet, the first key counts from 60, 64. Two ups in one call move two
// cells, so neither is swallowed.
TEST_P(MouseKeysTest, MoveACellAKeyFromTheArenasMiddle) {
  press({HostControl::mouse_right});
  EXPECT_EQ(at(), (input::ScreenPixel{61, 64}));
  press({HostControl::mouse_up, HostControl::mouse_up});
  EXPECT_EQ(at(), (input::ScreenPixel{61, 62}));
  press({HostControl::mouse_left}, true);
  EXPECT_EQ(at(), (input::ScreenPixel{61 - input::MOUSE_KEYS_FAR, 62}));
  press({HostControl::mouse_down});
  EXPECT_EQ(at(), (input::ScreenPixel{61 - input::MOUSE_KEYS_FAR, 63}));
}

TEST_P(MouseKeysTest, GoFromWhereThePointerWasAndStopAtTheFrame) {
  // The middle of the cell maps back to that same cell at either scale, clear of rounding at its
  // edges.
  const input::DrawingPixel near_corner = input::middle_of(GetParam(), {2, 3});
  person.pointer_moved(near_corner.x, near_corner.y);
  press({HostControl::mouse_left, HostControl::mouse_left,
         HostControl::mouse_left});
  EXPECT_EQ(at(), (input::ScreenPixel{harness::INTERIOR_MIN_X, 3}));
  press({HostControl::mouse_up}, true);
  EXPECT_EQ(at(), (input::ScreenPixel{1, harness::INTERIOR_MIN_Y}));
}

// The same key presses and then releases, and one button's key leaves the other button as it was.
TEST_P(MouseKeysTest, AButtonKeyPressesAndThenReleases) {
  press({HostControl::left_button});
  EXPECT_EQ(pc::mouse_buttons(), pc::MOUSE_BUTTON_LEFT);
  press({HostControl::right_button});
  EXPECT_EQ(pc::mouse_buttons(),
            pc::MOUSE_BUTTON_LEFT | pc::MOUSE_BUTTON_RIGHT);
  press({HostControl::left_button});
  EXPECT_EQ(pc::mouse_buttons(), pc::MOUSE_BUTTON_RIGHT);
  press({HostControl::right_button});
  EXPECT_EQ(pc::mouse_buttons(), 0);
}

// Nine lines with the button down are expected, x from 60 to 68, and then the release at 68. A
// jump straight to the end would leave cells without a wall.
TEST_P(MouseKeysTest, AFarMoveWithTheButtonHeldShowsEveryCell) {
  press({HostControl::left_button});
  press({HostControl::mouse_right}, true);
  press({HostControl::left_button});
  std::string expected = "mouse 60 64 1\n";
  for (int x = 61; x <= 60 + input::MOUSE_KEYS_FAR; ++x) {
    expected += "mouse " + std::to_string(x) + " 64 1\n";
  }
  expected += "mouse 68 64 0\n";
  std::istringstream lines(recording.str());
  std::string line, mice;
  while (std::getline(lines, line)) {
    // The passes lines between the moves are left out, as only the order of places and buttons
    // matters here.
    if (line.starts_with("mouse")) mice += line + '\n';
  }
  EXPECT_EQ(mice, expected);
}

INSTANTIATE_TEST_SUITE_P(MouseKeys, MouseKeysTest,
                         ::testing::Values(AT_ONE, LARGE));

// A button key that repeated would press and release over and over while held. The right button is
// still a mouse key, so the two questions have separate answers.
TEST(MouseKeys, OnlyTheMovesRepeatWhileHeld) {
  EXPECT_TRUE(input::repeats(HostControl::mouse_left));
  EXPECT_TRUE(input::repeats(HostControl::mouse_down));
  EXPECT_FALSE(input::repeats(HostControl::left_button));
  EXPECT_FALSE(input::repeats(HostControl::right_button));
  EXPECT_TRUE(input::is_mouse_key(HostControl::right_button));
  EXPECT_FALSE(input::is_mouse_key(HostControl::layers));
}

}  // namespace
