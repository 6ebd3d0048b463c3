// Host control keys on the page.
#include "frontends/web/page_controls.h"

#include <array>
#include <utility>

namespace web {
namespace {

using input::HostControl;

// With Ctrl and Alt held.
constexpr std::array<std::pair<std::string_view, HostControl>, 18> CTRL_ALT = {{
    {"KeyN", HostControl::step},
    {"KeyB", HostControl::back},
    {"Minus", HostControl::slower},
    {"NumpadSubtract", HostControl::slower},
    {"Equal", HostControl::faster},
    {"NumpadAdd", HostControl::faster},
    {"KeyS", HostControl::screenshot},
    {"KeyI", HostControl::inspector},
    {"KeyL", HostControl::layers},
    {"KeyZ", HostControl::undo},
    {"KeyC", HostControl::clear_walls},
    {"KeyR", HostControl::run_to_event},
    {"ArrowLeft", HostControl::mouse_left},
    {"ArrowRight", HostControl::mouse_right},
    {"ArrowUp", HostControl::mouse_up},
    {"ArrowDown", HostControl::mouse_down},
    {"Space", HostControl::left_button},
    {"KeyE", HostControl::right_button},
}};

}  // namespace

// Tries the two controls with modifier rules of their own first, then the Ctrl+Alt table. None
// means the caller may treat the key as one for the PC.
std::optional<HostControl> page_control(std::string_view dom_code,
                                        input::KeyModifiers modifiers) {
  const bool enter = dom_code == "Enter" || dom_code == "NumpadEnter";
  // Ctrl+Alt+Enter fails this test and is not in the table, so it gives none.
  if (enter && modifiers.alt && !modifiers.ctrl) {
    return HostControl::full_screen;
  }
  // Ctrl+Pause is left out because key_down turns it into Break.
  if (dom_code == "Pause" && !modifiers.ctrl) return HostControl::pause;
  // Without this a plain N would step the program instead of being typed into it.
  if (!modifiers.ctrl || !modifiers.alt) return std::nullopt;
  // Shift is not looked at, so it never changes which control is found.
  for (const auto& [name, control] : CTRL_ALT) {
    if (name == dom_code) return control;
  }
  return std::nullopt;
}

}  // namespace web
