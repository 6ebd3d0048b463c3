// The page's own keys: the window's host controls, by physical key name.
#include "frontends/web/page_controls.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using input::KeyModifiers;
using web::page_control;
using PageControl = input::HostControl;

// The flags are positional: Shift first, then Ctrl, then Alt. The last two stay false in all five
// sets, so no row below exercises them.
constexpr KeyModifiers NONE{};
constexpr KeyModifiers CTRL{false, true, false, false, false};
constexpr KeyModifiers ALT{false, false, true, false, false};
constexpr KeyModifiers CTRL_ALT{false, true, true, false, false};
constexpr KeyModifiers CTRL_ALT_SHIFT{true, true, true, false, false};

// One key press and the answer it must get. An empty control means the press has to be left alone,
// which is checked as strictly as a match.
struct Case {
  const char* code;
  KeyModifiers modifiers;
  std::optional<PageControl> control;
};

TEST(PageControl, NamesTheWindowsControlsAndNothingElse) {
  // Hits sit beside near misses that differ only in modifiers: KeyN is step with Ctrl+Alt but
  // nothing with Ctrl or Alt alone. The Equal and ArrowLeft rows with Shift added expect the same
  // control as without it, so Shift must not break the match.
  const Case cases[] = {
      {"Enter", ALT, PageControl::full_screen},
      {"NumpadEnter", ALT, PageControl::full_screen},
      {"Enter", CTRL_ALT, std::nullopt},  // Ctrl+Alt+Enter is no control
      {"Enter", NONE, std::nullopt},
      {"Pause", NONE, PageControl::pause},
      {"Pause", ALT, PageControl::pause},
      {"Pause", CTRL, std::nullopt},  // Ctrl+Pause is the PC's Break
      {"KeyN", CTRL_ALT, PageControl::step},
      {"KeyN", CTRL, std::nullopt},
      {"KeyN", ALT, std::nullopt},
      {"KeyB", CTRL_ALT, PageControl::back},
      {"KeyB", CTRL, std::nullopt},
      {"Minus", CTRL_ALT, PageControl::slower},
      {"NumpadSubtract", CTRL_ALT, PageControl::slower},
      {"Equal", CTRL_ALT, PageControl::faster},
      {"Equal", CTRL_ALT_SHIFT, PageControl::faster},
      {"NumpadAdd", CTRL_ALT, PageControl::faster},
      {"KeyS", CTRL_ALT, PageControl::screenshot},
      {"KeyS", CTRL, std::nullopt},
      {"KeyI", CTRL_ALT, PageControl::inspector},
      {"KeyL", CTRL_ALT, PageControl::layers},
      {"KeyZ", CTRL_ALT, PageControl::undo},
      {"KeyC", CTRL_ALT, PageControl::clear_walls},
      {"KeyR", CTRL_ALT, PageControl::run_to_event},
      {"KeyZ", CTRL, std::nullopt},
      {"KeyA", CTRL_ALT, std::nullopt},
      {"Space", CTRL_ALT, PageControl::left_button},  // the mouse keys
      {"Space", NONE, std::nullopt},
      {"KeyE", CTRL_ALT, PageControl::right_button},
      {"ArrowLeft", CTRL_ALT, PageControl::mouse_left},
      {"ArrowLeft", CTRL_ALT_SHIFT, PageControl::mouse_left},
      {"ArrowRight", CTRL_ALT, PageControl::mouse_right},
      {"ArrowUp", CTRL_ALT, PageControl::mouse_up},
      {"ArrowDown", CTRL_ALT, PageControl::mouse_down},
      {"ArrowDown", NONE, std::nullopt},
      {"Escape", NONE, std::nullopt},
  };
  for (const Case& c : cases) {
    // Both sides compare as optionals, so a missing control and an unexpected one both fail.
    // EXPECT lets the loop go on, so one run reports each wrong row. The message leaves Shift out:
    // the two Equal rows read alike in it.
    EXPECT_EQ(page_control(c.code, c.modifiers), c.control)
        << c.code << " ctrl " << c.modifiers.ctrl << " alt " << c.modifiers.alt;
  }
}

}  // namespace
