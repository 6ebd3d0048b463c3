// Host control keys on the page.
#include "frontends/web/page_controls.h"

#include <array>
#include <utility>

namespace web {
namespace {

// With Ctrl and Alt held.
constexpr std::array<std::pair<std::string_view, PageControl>, 9> CTRL_ALT = {{
    {"KeyN", PageControl::step},
    {"KeyB", PageControl::back},
    {"Minus", PageControl::slower},
    {"NumpadSubtract", PageControl::slower},
    {"Equal", PageControl::faster},
    {"NumpadAdd", PageControl::faster},
    {"KeyS", PageControl::screenshot},
    {"KeyI", PageControl::inspector},
    {"KeyL", PageControl::layers},
}};

}  // namespace

std::optional<PageControl> page_control(std::string_view dom_code,
                                        input::KeyModifiers modifiers) {
  const bool enter = dom_code == "Enter" || dom_code == "NumpadEnter";
  if (enter && modifiers.alt && !modifiers.ctrl) {
    return PageControl::full_screen;
  }
  if (dom_code == "Pause" && !modifiers.ctrl) return PageControl::pause;
  if (!modifiers.ctrl || !modifiers.alt) return std::nullopt;
  for (const auto& [name, control] : CTRL_ALT) {
    if (name == dom_code) return control;
  }
  return std::nullopt;
}

bool repeats(PageControl control) {
  return control == PageControl::slower || control == PageControl::faster;
}

}  // namespace web
