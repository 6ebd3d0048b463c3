// The overlay: a magnified copy of the arena, layers only where they
// belong, the panel's text and layer names.
#include "frontends/inspector/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/arena_builders.h"
#include "frontends/inspector/font.h"
#include "frontends/inspector/panel.h"
#include "frontends/inspector/session_tracker.h"
#include "frontends/inspector/tick_replay.h"
#include "frontends/inspector/view_model.h"
#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#include "shell/world_state.h"
#include "simulation/simulation_mode.h"

namespace {

using namespace handrail;
using inspector::Layers;
using inspector::Rgb;
using inspector::RgbImage;

// View pixels per arena cell, each way. Cell (x, y) covers the 4 by 4 square that starts at pixel
// (4x, 4y), and the pixel sums below depend on that.
constexpr int SCALE = 4;

std::vector<std::uint8_t> current_screen() {
  std::vector<std::uint8_t> screen(pc::FRAME_BUFFER_BYTES);
  // The call writes through a bare pointer, so the vector must already hold FRAME_BUFFER_BYTES
  // bytes.
  pc::screen_without_cursor(screen.data());
  return screen;
}

// The centre pixel of a cell in an arena view at SCALE.
Rgb centre(const RgbImage& view, int x, int y) {
  // Half a cell in from the corner keeps clear of a cell's edge pixels, where outlines are drawn.
  // Cell (29, 47) is read at pixel (118, 190).
  return view.at(x * SCALE + SCALE / 2, y * SCALE + SCALE / 2);
}

// The screen holds one pixel per cell with the arena in its top left corner, so cell coordinates
// serve directly as screen coordinates here.
TEST(ScreenImage, PaletteColoursOfTheArena) {
  arena::clear_world();
  arena::add_wall(5, 7);
  arena::add_agent(1, 6, 7);
  const RgbImage screen = inspector::screen_image(current_screen().data());
  EXPECT_EQ(screen.width(), 320);
  EXPECT_EQ(screen.height(), 200);
  EXPECT_EQ(screen.at(5, 7), (Rgb{0, 170, 170}));  // cyan wall
  EXPECT_EQ(screen.at(6, 7), (Rgb{170, 0, 0}));    // red agent
  EXPECT_EQ(screen.at(0, 0), (Rgb{85, 85, 85}));   // dark grey frame
  EXPECT_EQ(screen.at(7, 7), (Rgb{0, 0, 0}));

  // Only the arena is copied, not the rest of the 320 by 200 screen: 120 cells by 3 is 360 wide
  // and 128 by 3 is 384 high. Wall cell (5, 7) becomes the square from (15, 21) to (17, 23), which
  // the loop reads in full.
  const RgbImage view = inspector::arena_view(screen, 3);
  EXPECT_EQ(view.width(), 360);
  EXPECT_EQ(view.height(), 384);
  for (int dy = 0; dy < 3; ++dy) {
    for (int dx = 0; dx < 3; ++dx) {
      EXPECT_EQ(view.at(15 + dx, 21 + dy), (Rgb{0, 170, 170}));
    }
  }
  // Column 18 is the first pixel of cell 6, so the agent's colour must start right where the
  // wall's three columns end.
  EXPECT_EQ(view.at(18, 21), (Rgb{170, 0, 0}));
}

// Agent 1 follows the wall in column 30 (a tie won by the right side);
// agent 2 stands at rest far off.
class Layered : public testing::Test {
 protected:
  // The world is shared by the tests, so it is cleared before anything is placed. The snapshot and
  // the screen are both taken after the last tick and so describe the same moment.
  void SetUp() override {
    arena::clear_world();
    arena::add_wall_rect(30, 40, 30, 60);
    arena::add_wall(100, 100);
    arena::add_agent(1, 10, 50);
    arena::add_agent(2, 80, 20);
    arena::send_agent(1, 50, 50);
    // 22 ticks bring agent 1 to (29, 47), the cell the tests below expect: 19 cells along row 50
    // from column 10 to column 29, beside the wall, then three cells up.
    for (int t = 0; t < 22; ++t) run_movement_tick();
    world_ = harness::take_snapshot();
    screen_ = inspector::screen_image(current_screen().data());
    plain_ = inspector::arena_view(screen_, SCALE);
    chosen_ = inspector::view_agent(world_, 1);
  }

  // Draws on a copy, so plain_ stays the untouched picture that the tests compare against.
  RgbImage layered(const Layers& layers) {
    RgbImage view = plain_;
    inspector::draw_layers(view, SCALE, world_, layers, &chosen_);
    return view;
  }

  harness::WorldSnapshot world_;
  RgbImage screen_;
  RgbImage plain_;
  inspector::AgentView chosen_;
};

// Also covers a call without a chosen agent: draw_layers has to accept a null pointer. Comparing
// the bytes catches a change to even one pixel.
TEST_F(Layered, NoLayerNoChange) {
  Layers none = *inspector::parse_layers("none");
  inspector::RgbImage view = plain_;
  inspector::draw_layers(view, SCALE, world_, none, nullptr);
  EXPECT_EQ(view.bytes(), plain_.bytes());
}

// A default Layers already has the layers checked here switched on. The cells are picked so that
// what one layer draws is not covered by another.
TEST_F(Layered, EachLayerWhereItBelongs) {
  const RgbImage view = layered(Layers{});
  // States: following right, and at rest.
  EXPECT_EQ(centre(view, 29, 47),
            inspector::state_colour(inspector::AgentState::following_right));
  EXPECT_EQ(centre(view, 80, 20),
            inspector::state_colour(inspector::AgentState::at_rest));
  // The chosen agent's marks tint the wall it follows, orange over cyan.
  const Rgb marked = centre(view, 30, 55);
  EXPECT_NE(marked, centre(plain_, 30, 55));
  // The plain wall is (0, 170, 170), with no red at all, so red can exceed blue only if the tint
  // was laid over it.
  EXPECT_GT(marked.r, marked.b);
  // A wall nobody marked, and an empty cell off every layer, are the copy.
  EXPECT_EQ(centre(view, 100, 100), centre(plain_, 100, 100));
  EXPECT_EQ(centre(view, 90, 90), (Rgb{0, 0, 0}));
  // The abandoned leg runs along row 50 through cells the agent left.
  EXPECT_EQ(centre(view, 15, 50), inspector::LEG_COLOUR);
  // The goal's ring passes through the cells around it; the goal itself
  // shows the leg's last cell.
  EXPECT_EQ(view.at(49 * SCALE, 49 * SCALE), inspector::GOAL_COLOUR);
  EXPECT_EQ(centre(view, 50, 50), inspector::LEG_COLOUR);
  // The wall cell's outline: its far edge, not its centre.
  EXPECT_EQ(view.at(31 * SCALE - 1, 47 * SCALE + 2),
            inspector::WALL_CELL_COLOUR);
  // The outline was found in the cell's last pixel column, 123. The centre is column 122, right
  // next to it, so this shows the outline is one pixel thin there.
  EXPECT_NE(centre(view, 30, 47), inspector::WALL_CELL_COLOUR);
  // The heading, up: the cell above the agent.
  EXPECT_EQ(centre(view, 29, 46), inspector::CHOSEN_COLOUR);
}

// The chosen agent is still passed in, but with only the states layer on, its marks and its leg
// must leave no trace: the wall cell keeps its colour and the leg's cell stays black.
TEST_F(Layered, MarksOfTheChosenAgentOnlyWithTheirLayer) {
  const RgbImage view = layered(*inspector::parse_layers("states"));
  EXPECT_EQ(centre(view, 30, 55), centre(plain_, 30, 55));
  EXPECT_EQ(centre(view, 15, 50), (Rgb{0, 0, 0}));
}

TEST_F(Layered, InspectorViewKeepsTheArenaBesideThePanel) {
  const std::vector<inspector::PanelLine> panel = {
      {"mode: edit", {220, 220, 220}, std::nullopt}};
  const RgbImage view = inspector::inspector_view(
      screen_, world_, *inspector::parse_layers("none"), nullptr, panel, SCALE);
  EXPECT_GT(view.width(), plain_.width());
  // Samples every seventh row and every fifth column instead of all pixels. ASSERT ends the test
  // at the first difference, which avoids a flood of messages.
  for (int y = 0; y < plain_.height(); y += 7) {
    for (int x = 0; x < plain_.width(); x += 5) {
      ASSERT_EQ(view.at(x, y), plain_.at(x, y)) << x << ", " << y;
    }
  }
}

TEST(ParseLayers, NamesAndLists) {
  const struct {
    const char* names;
    bool valid;
    // The flags are listed in the order states, goals, all_marks, leg, marks, wall, probes. The
    // order of the names in the text does not matter, as "probes,leg" shows.
    Layers expected;
  } cases[] = {
      {"all", true, {true, true, true, true, true, true, true}},
      {"none", true, {false, false, false, false, false, false, false}},
      {"states", true, {true, false, false, false, false, false, false}},
      {"leg,marks,wall", true, {false, false, false, true, true, true, false}},
      {"goals,all-marks",
       true,
       {false, true, true, false, false, false, false}},
      {"probes,leg", true, {false, false, false, true, false, false, true}},
      {"legs", false, {}},
      {"states,", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    const auto layers = inspector::parse_layers(c.names);
    // One bad name rejects the whole list. The empty name after the comma in "states," counts as
    // bad, and so does an empty text.
    ASSERT_EQ(layers.has_value(), c.valid);
    // A rejected list has no value to dereference, and its expected flags are mere filler.
    if (!c.valid) continue;
    EXPECT_EQ(layers->states, c.expected.states);
    EXPECT_EQ(layers->goals, c.expected.goals);
    EXPECT_EQ(layers->all_marks, c.expected.all_marks);
    EXPECT_EQ(layers->leg, c.expected.leg);
    EXPECT_EQ(layers->marks, c.expected.marks);
    EXPECT_EQ(layers->wall, c.expected.wall);
    EXPECT_EQ(layers->probes, c.expected.probes);
  }
}

TEST(DrawText, GlyphPixelsAtTheirPlace) {
  RgbImage image(40, 20);
  // At scale 1 the 'I' starts at x 2, so its top row lights x 3 to 5 and its stem is at x 4. The
  // '-' starts at x 8, and its row 3 falls on y 6.
  inspector::draw_text(image, 2, 3, "I-", {255, 255, 255}, 1);
  // 'I' is ".###." on its top row; '-' a full bar on row 3, 6 pixels on.
  EXPECT_EQ(image.at(2, 3), (Rgb{0, 0, 0}));
  EXPECT_EQ(image.at(3, 3), (Rgb{255, 255, 255}));
  EXPECT_EQ(image.at(4, 4), (Rgb{255, 255, 255}));  // the stem
  EXPECT_EQ(image.at(3, 4), (Rgb{0, 0, 0}));
  EXPECT_EQ(image.at(8, 6), (Rgb{255, 255, 255}));
  EXPECT_EQ(image.at(8, 5), (Rgb{0, 0, 0}));
  // Lower case is drawn as upper case.
  RgbImage lower(40, 20);
  // Both images need the same size, because their raw bytes are compared.
  RgbImage upper(40, 20);
  inspector::draw_text(lower, 0, 0, "leg", {255, 255, 255}, 2);
  inspector::draw_text(upper, 0, 0, "LEG", {255, 255, 255}, 2);
  EXPECT_EQ(lower.bytes(), upper.bytes());
}

// The prefix counts towards the width. "gave up: 1 22 33" has 16 characters, and " 44" would make
// 19, over the limit of 17, so 44 moves to a new line, indented by the prefix's nine characters.
// "gave up: 100" fills a width of 12 exactly and still fits. Ids keep the order given.
TEST(IdLines, WrapsAtTheWidth) {
  const struct {
    std::vector<std::int32_t> ids;
    std::size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {{}, 20, {"gave up: none"}},
      {{7}, 20, {"gave up: 7"}},
      {{1, 22, 33}, 20, {"gave up: 1 22 33"}},
      {{1, 22, 33, 44}, 17, {"gave up: 1 22 33", "         44"}},
      {{100, 99}, 12, {"gave up: 100", "         99"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inspector::id_lines("gave up: ", c.ids, c.width), c.lines);
  }
}

// The panel's lines as text, each checked to fit the panel's width and to
// be drawn in glyphs of the panel's font (none shown as '?').
std::vector<std::string> panel_texts(const inspector::PanelInputs& inputs) {
  std::vector<std::string> texts;
  for (const auto& line : inspector::panel_lines(inputs)) {
    EXPECT_LE(line.text.size(),
              static_cast<std::size_t>(inspector::PANEL_CHARACTERS))
        << line.text;
    for (const char c : line.text) {
      EXPECT_TRUE(c == '?' || &inspector::glyph(c) != &inspector::glyph('?'))
          << "no glyph for '" << c << "' in " << line.text;
    }
    texts.push_back(line.text);
  }
  return texts;
}

TEST(PanelLines, NamesWhoGaveUpAndWhoFoundNoRoute) {
  inspector::TickReport tick;
  tick.number = 12;
  // Outcomes are indexed by agent id, so these entries are what puts 4, 9 and 10 into the texts
  // below.
  tick.outcomes[4] = inspector::StepOutcome::gave_up;
  tick.outcomes[9] = inspector::StepOutcome::no_route;
  tick.outcomes[10] = inspector::StepOutcome::no_route;
  inspector::PanelInputs inputs;
  inputs.mode = inspector::Mode::simulation;
  inputs.last_tick = &tick;
  inputs.pace.pace = 300;
  const std::vector<std::string> texts = panel_texts(inputs);
  // Matches a whole line, not part of one, so "gave up: 4" would not be found in "gave up: 4 9".
  const auto has = [&](const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  EXPECT_TRUE(has("mode: simulation"));
  EXPECT_TRUE(has("gave up: 4"));
  EXPECT_TRUE(has("no route: 9 10"));
  EXPECT_TRUE(has("pace: 300 passes/s"));
  EXPECT_TRUE(has("ticks/s: -"));  // not measured: shown as such
}

}  // namespace

namespace inspector {
namespace {

// Pasting, cropping and filling clip at every edge: each is checked against
// the pixel-by-pixel meaning, for rectangles inside, across each edge and
// wholly outside.
TEST(RgbImageClipping, PasteCropAndFillKeepToTheImage) {
  RgbImage source(4, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Each pixel's colour encodes its own position: (2, 1) is {12, 21, 1}. A copy shifted by one
      // pixel therefore shows, and no source pixel equals the background or black.
      source.set(x, y,
                 {static_cast<std::uint8_t>(10 + x),
                  static_cast<std::uint8_t>(20 + y), 1});
    }
  }
  const Rgb background{7, 7, 7};
  const Rgb fill{200, 100, 50};
  const struct {
    int x, y;
  } offsets[] = {{0, 0}, {2, 1},   {-2, 0}, {0, -2}, {4, 3},
                 {5, 1}, {-3, -2}, {-4, 0}, {1, 4},  {-10, -10}};
  for (const auto& at : offsets) {
    RgbImage pasted(5, 4, background);
    pasted.paste(source, at.x, at.y);
    // The same offsets serve here as a position in the source, not in the target. The result is 3
    // by 2 even where the rectangle leaves the source.
    const RgbImage cropped = source.crop(at.x, at.y, 3, 2);
    RgbImage filled(5, 4, background);
    filled.fill_rect(at.x, at.y, 3, 2, fill);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 5; ++x) {
        const int sx = x - at.x;
        const int sy = y - at.y;
        // With the paste at (-2, 0), target pixel (0, 0) shows source pixel (2, 0), while target
        // pixel (2, 0) would need source column 4 and so keeps the background.
        const bool from_source = sx >= 0 && sy >= 0 && sx < 4 && sy < 3;
        EXPECT_EQ(pasted.at(x, y), from_source ? source.at(sx, sy) : background)
            << "paste at " << at.x << "," << at.y << ", pixel " << x << ","
            << y;
        const bool in_fill = sx >= 0 && sy >= 0 && sx < 3 && sy < 2;
        EXPECT_EQ(filled.at(x, y), in_fill ? fill : background)
            << "fill at " << at.x << "," << at.y << ", pixel " << x << "," << y;
      }
    }
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        // The offset is added here, where paste subtracts it. For the crop at (2, 1), pixel (0, 0)
        // is source (2, 1), and pixel (2, 0) would be source (4, 1), past the edge, so it is
        // black.
        const int sx = at.x + x;
        const int sy = at.y + y;
        const bool inside = sx >= 0 && sy >= 0 && sx < 4 && sy < 3;
        EXPECT_EQ(cropped.at(x, y), (inside ? source.at(sx, sy) : Rgb{0, 0, 0}))
            << "crop at " << at.x << "," << at.y << ", pixel " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace inspector

namespace {

std::vector<std::string> chosen_texts(const inspector::AgentView& chosen) {
  inspector::TickReport tick;
  tick.number = 41;
  tick.outcomes[7] = inspector::StepOutcome::detour_right;
  inspector::PanelInputs inputs;
  // The inputs only point at the tick and the agent, so both must live until panel_texts has
  // turned them into strings.
  inputs.last_tick = &tick;
  inputs.chosen = &chosen;
  return panel_texts(inputs);
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The race of the chosen agent's last step: the obstacle it marked, both
// probes and the decision; its lasting give-up and detour, wrapped to the
// panel's width.
TEST(PanelLines, TheRaceAndWhatLasts) {
  inspector::StepStory race;
  race.id = 7;
  race.kind = inspector::StepKind::detour_right;
  race.marked = true;
  race.marked_from = {30, 50};
  // The text takes its count from the size of this list, so 21 copies of one cell are enough for
  // "21 cells".
  race.obstacle.assign(21, inspector::Cell{30, 50});
  // Both probes end alike, with a clear line and the same numbers, which makes the race a tie and
  // calls for the "right wins the tie" line.
  race.left = inspector::ProbeWalk{
      handrail::FOLLOW_LEFT, {}, inspector::ProbeEnd::clear_line, 11, 10};
  race.right = inspector::ProbeWalk{
      handrail::FOLLOW_RIGHT, {}, inspector::ProbeEnd::clear_line, 11, 10};
  inspector::LastingOutcomes lasting;
  // The sentence for this kind is too long for one panel line, so it is expected as two, the
  // second indented by two spaces.
  lasting.give_up = inspector::LastingNote{
      12, inspector::StepKind::gave_up_goal_in_obstacle, 3, 4};
  lasting.detour =
      inspector::LastingNote{41, inspector::StepKind::detour_right, 50, 50};
  inspector::AgentView chosen;
  chosen.id = 7;
  chosen.race = &race;
  chosen.lasting = &lasting;
  const auto texts = chosen_texts(chosen);
  EXPECT_TRUE(contains(texts, "it marked 21 cells from 30,50"));
  EXPECT_TRUE(contains(texts, "left: clear line after 10 steps"));
  EXPECT_TRUE(contains(texts, "right: clear line after 10 steps"));
  EXPECT_TRUE(contains(texts, "right wins the tie"));
  EXPECT_TRUE(contains(texts, "gave up in tick 12: the goal was"));
  EXPECT_TRUE(contains(texts, "  inside the obstacle it marked"));
  EXPECT_TRUE(contains(texts, "last detour: right, in tick 41"));

  // Null means there is nothing to tell. The tick and its outcome for agent 7 stay the same, so
  // the lines can only have come from these two pointers.
  chosen.race = nullptr;
  chosen.lasting = nullptr;
  const auto plain = chosen_texts(chosen);
  EXPECT_FALSE(contains(plain, "right wins the tie"));
  EXPECT_FALSE(contains(plain, "last detour: right, in tick 41"));
}

// Under the chosen agent, how it was chosen: pinned, the tick its race is
// from and the run on to its next detour, wrapped to the panel's width.
TEST(PanelLines, HowTheAgentWasChosen) {
  inspector::AgentView chosen;
  chosen.id = 100;
  inspector::PanelInputs inputs;
  inputs.chosen = &chosen;
  inputs.choice = inspector::ChoiceNote{100, 123456, true};
  EXPECT_TRUE(
      contains(panel_texts(inputs), "agent 100 pinned, race from tick"));
  EXPECT_TRUE(
      contains(panel_texts(inputs), "  123456, running to its next detour"));
  inputs.choice = inspector::ChoiceNote{};
  EXPECT_TRUE(contains(panel_texts(inputs), "agent under the pointer"));
  inputs.choice.reset();  // a still picture says nothing of a pointer
  EXPECT_FALSE(contains(panel_texts(inputs), "agent under the pointer"));
}

TEST(WrapText, BreaksAtSpacesAndIndents) {
  EXPECT_EQ(inspector::wrap_text("one two three", 7),
            (std::vector<std::string>{"one two", "  three"}));
  EXPECT_EQ(inspector::wrap_text("short", 36),
            (std::vector<std::string>{"short"}));
  // The width is no hard limit: a word longer than a line is not split, so this one stands alone
  // and runs past 5 characters.
  EXPECT_EQ(inspector::wrap_text("a verylongword", 5),
            (std::vector<std::string>{"a", "  verylongword"}));
  EXPECT_EQ(inspector::wrap_text("", 5), std::vector<std::string>{});
}

}  // namespace
