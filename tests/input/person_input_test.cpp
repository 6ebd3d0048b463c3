// A person's keys and pointer as the window and the page hand them to the
// machine at a check: what the recorder writes is what the machine got.
#include "frontends/input/person_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "frontends/input/machine_input.h"
#include "frontends/input/recorder.h"
#include "pc/front_end.h"

namespace {

using input::HostKey;
using input::KeyModifiers;
using input::PersonInput;
using input::Rect;
using input::ScreenPixel;

constexpr KeyModifiers ALT{false, false, true, false, false};
constexpr KeyModifiers NONE{};
constexpr Rect SCREEN_AT_ONE{0, 0, input::SCREEN_WIDTH, input::SCREEN_HEIGHT};

// The machine at check 1, and the lines its input was recorded as.
class PersonInputTest : public ::testing::Test {
 protected:
  void SetUp() override { pc::power_on(); }

  // Hands over everything waiting at check 1; returns feed_keys' answer.
  bool feed(const Rect& picture = SCREEN_AT_ONE) {
    person.feed_pointer(1, picture, machine);
    return person.feed_keys(1, machine);
  }
  // The recorded lines, without the recording's comments.
  std::string fed() const {
    std::istringstream lines(recording.str());
    std::string line;
    std::string commands;
    while (std::getline(lines, line)) {
      if (!line.starts_with('#')) commands += line + '\n';
    }
    return commands;
  }

  PersonInput person;
  std::ostringstream recording;
  input::Recorder recorder{recording};
  input::MachineInput machine{&recorder};
};

TEST_F(PersonInputTest, NothingReachesTheMachineBeforeThePointerIsKnown) {
  EXPECT_FALSE(feed());
  EXPECT_EQ(fed(), "");
}

TEST_F(PersonInputTest, WholeStateReportsPressAndReleaseEachButton) {
  // The page reports the buttons held, not what changed: a press of the
  // left button and, a report later, the right held instead, which the
  // machine sees as the left's release and then the right's press. Each
  // button is held over the cell it was let go on before it goes up.
  person.pointer_report(10, 20, pc::MOUSE_BUTTON_LEFT);
  person.pointer_report(11, 20, pc::MOUSE_BUTTON_RIGHT);
  person.pointer_report(12, 20, 0);
  for (int check = 1; check <= 7; ++check) {
    person.feed_pointer(check, SCREEN_AT_ONE, machine);
  }
  EXPECT_EQ(fed(),
            "mouse 10 20 1\npasses 1\nmouse 11 20 1\npasses 1\n"
            "mouse 11 20 0\npasses 1\nmouse 11 20 2\npasses 1\n"
            "mouse 12 20 2\npasses 1\nmouse 12 20 0\n");
}

TEST_F(PersonInputTest, AQuickStrokeIsWalkedCellByCellAndCatchesUp) {
  // Two reports at one check, 4 cells apart along a diagonal: the machine
  // sees one cell a check, edge to edge, and the release after the end.
  person.pointer_pressed(pc::MOUSE_BUTTON_LEFT, 20, 20);
  person.pointer_moved(22, 22);
  person.pointer_released(pc::MOUSE_BUTTON_LEFT, 22, 22);
  for (int check = 1; check <= 8; ++check) {
    person.feed_pointer(check, SCREEN_AT_ONE, machine);
  }
  EXPECT_EQ(fed(),
            "mouse 20 20 1\npasses 1\nmouse 20 21 1\npasses 1\n"
            "mouse 21 21 1\npasses 1\nmouse 21 22 1\npasses 1\n"
            "mouse 22 22 1\npasses 1\nmouse 22 22 0\n");
}

TEST_F(PersonInputTest, AForgottenPlaceIsNotWalkedFrom) {
  person.pointer_pressed(pc::MOUSE_BUTTON_LEFT, 20, 20);
  feed();
  person.forget_place();  // the session ran again; the mouse is elsewhere
  person.pointer_moved(30, 20);
  person.feed_pointer(2, SCREEN_AT_ONE, machine);
  EXPECT_EQ(fed(), "mouse 20 20 1\npasses 1\nmouse 30 20 1\n");
}

TEST_F(PersonInputTest, LosingThePointerReleasesItsButtons) {
  person.pointer_report(5, 6, pc::MOUSE_BUTTON_LEFT);
  feed();
  person.pointer_lost();
  person.feed_pointer(2, SCREEN_AT_ONE, machine);
  EXPECT_EQ(fed(), "mouse 5 6 1\npasses 1\nmouse 5 6 0\n");
  // A later report that holds the button again presses it again.
  person.pointer_report(5, 6, pc::MOUSE_BUTTON_LEFT);
  person.feed_pointer(3, SCREEN_AT_ONE, machine);
  EXPECT_EQ(fed(),
            "mouse 5 6 1\npasses 1\nmouse 5 6 0\npasses 1\nmouse 5 6 1\n");
}

TEST_F(PersonInputTest, ThePointerReachesTheMachineAsTheScreenPixelUnderIt) {
  // The picture at twice the size, 40 pixels from the drawing's left.
  person.pointer_moved(40 + 2 * 100 + 1, 2 * 50 + 1);
  feed(Rect{40, 0, 2 * input::SCREEN_WIDTH, 2 * input::SCREEN_HEIGHT});
  EXPECT_EQ(fed(), "mouse 100 50 0\n");
}

TEST_F(PersonInputTest, KeysAreTypedInOrderAndOnlyOnce) {
  person.key_down(HostKey::a, NONE);
  person.break_key();
  person.type(0x3920);
  feed();
  person.feed_keys(2, machine);  // nothing new
  EXPECT_EQ(fed(), "key 0x1E61\nkey 0x0000\nkey 0x3920\n");
}

TEST_F(PersonInputTest, AltKeypadDigitsEnterACharacterWhenAltGoesUp) {
  person.key_down(HostKey::keypad_6, ALT);
  person.key_down(HostKey::keypad_5, ALT);
  feed();
  EXPECT_EQ(fed(), "");  // still being entered
  person.alt_released(true);
  feed();
  EXPECT_EQ(fed(), "key 0x0041\n");
}

TEST_F(PersonInputTest, AnAltEntryNotKeptIsForgotten) {
  person.key_down(HostKey::keypad_6, ALT);
  person.key_down(HostKey::keypad_5, ALT);
  person.alt_released(false);  // paused, say: not typed
  person.alt_released(true);   // and not typed later either
  feed();
  EXPECT_EQ(fed(), "");
  person.key_down(HostKey::keypad_6, ALT);
  person.forget_keys();  // a new session
  person.alt_released(true);
  feed();
  EXPECT_EQ(fed(), "");
}

TEST_F(PersonInputTest, AltWithAKeyOffTheKeypadTypesItsAltCode) {
  person.key_down(HostKey::a, ALT);
  feed();
  EXPECT_EQ(fed(), "key 0x1E00\n");
}

TEST_F(PersonInputTest, DroppedKeysAreNotTyped) {
  person.key_down(HostKey::a, NONE);
  person.drop_typed();
  feed();
  EXPECT_EQ(fed(), "");
}

TEST_F(PersonInputTest, FeedingSaysWhetherAnEscFoundRoom) {
  person.type(pc::KEY_ESCAPE);
  EXPECT_TRUE(feed());
  // A full buffer drops the Esc, as the BIOS does: it did not get in.
  for (int key = 0; key < pc::KEY_BUFFER_CAPACITY; ++key) pc::type_key(0x1E61);
  person.type(pc::KEY_ESCAPE);
  EXPECT_FALSE(person.feed_keys(2, machine));
  // Other keys that got in are no Esc.
  pc::power_on();
  person.type(0x1E61);
  EXPECT_FALSE(person.feed_keys(3, machine));
}

TEST(ArenaCellUnder, IsTheScreenPixelOverThePictureInsideTheArena) {
  const Rect doubled{40, 10, 2 * input::SCREEN_WIDTH, 2 * input::SCREEN_HEIGHT};
  struct Case {
    Rect picture;
    int x, y;
    std::optional<ScreenPixel> cell;
  };
  const Case cases[] = {
      {SCREEN_AT_ONE, 0, 0, ScreenPixel{0, 0}},
      {SCREEN_AT_ONE, 119, 127, ScreenPixel{119, 127}},
      {SCREEN_AT_ONE, 120, 0, std::nullopt},  // the screen right of the arena
      {SCREEN_AT_ONE, 0, 128, std::nullopt},  // below it
      {SCREEN_AT_ONE, -1, 5, std::nullopt},   // off the picture
      {SCREEN_AT_ONE, 5, 200, std::nullopt},
      {doubled, 40, 10, ScreenPixel{0, 0}},
      {doubled, 39, 10, std::nullopt},  // the letterbox
      {doubled, 40 + 239, 10 + 255, ScreenPixel{119, 127}},
      {doubled, 40 + 240, 10, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(input::arena_cell_under(c.picture, c.x, c.y), c.cell)
        << "at " << c.x << ", " << c.y;
  }
}

}  // namespace
