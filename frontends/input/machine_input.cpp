// The mouse and keyboard of the machine as a front end drives them.
#include "frontends/input/machine_input.h"

#include "pc/front_end.h"

namespace input {

void MachineInput::mouse(std::int64_t check, int x, int y, int buttons) {
  if (applied_ && x == x_ && y == y_ && buttons == buttons_) return;
  // The order a script's mouse line uses: position, then buttons.
  pc::move_mouse(pc::MOUSE_UNITS_PER_PIXEL_X * x, y);
  pc::set_mouse_buttons(buttons);
  if (recorder_ != nullptr) recorder_->mouse(check, x, y, buttons);
  if (log_ != nullptr) log_->mouse(check, x, y, buttons);
  applied_ = true;
  x_ = x;
  y_ = y;
  buttons_ = buttons;
}

bool MachineInput::key(std::int64_t check, std::uint16_t code) {
  const bool stored = pc::type_key(code);
  if (recorder_ != nullptr) recorder_->key(check, code);
  if (log_ != nullptr) log_->key(check, code);
  return stored;
}

}  // namespace input
