// A person's keys and pointer, held between checks and handed over at one.
#include "frontends/input/person_input.h"

#include "harness/world_snapshot.h"
#include "pc/front_end.h"

namespace input {

// Host events collect here in three holders: pointer reports in pointer_, finished codes in
// typed_, and keypad digits under Alt in alt_numeric_. At a check, feed_pointer passes reports
// through walk_ to the machine's mouse, and feed_keys empties typed_ into its key buffer.
void PersonInput::pointer_pressed(int button, int x, int y) {
  pointer_.pressed(button, x, y);
}

void PersonInput::pointer_released(int button, int x, int y) {
  pointer_.released(button, x, y);
}

void PersonInput::pointer_report(int x, int y, int buttons) {
  // Compared with the last whole-state report: going from 1 to 2 gives pressed 2 and released 1,
  // both reported at (x, y).
  const int pressed = buttons & ~buttons_;
  const int released = buttons_ & ~buttons;
  for (const int bit : {pc::MOUSE_BUTTON_LEFT, pc::MOUSE_BUTTON_RIGHT,
                        pc::MOUSE_BUTTON_MIDDLE}) {
    if ((pressed & bit) != 0) pointer_.pressed(bit, x, y);
    if ((released & bit) != 0) pointer_.released(bit, x, y);
  }
  pointer_.moved(x, y);
  buttons_ = buttons;
}

void PersonInput::pointer_lost() {
  pointer_.release_all();
  // With this cleared, a button still down in the next whole-state report counts as a new press.
  buttons_ = 0;
}

std::optional<PersonInput::Place> PersonInput::pointer_place(
    const Rect& picture) const {
  if (!pointer_.known()) return std::nullopt;
  const HostPointer::Reading& last = pointer_.latest();
  return Place{screen_pixel(picture, last.x, last.y), last.buttons};
}

void PersonInput::key_down(HostKey key, KeyModifiers modifiers) {
  if (modifiers.alt) {
    if (const std::optional<int> digit = keypad_digit(key)) {
      alt_numeric_.digit(*digit);
      return;
    }
  }
  if (const std::optional<std::uint16_t> code = bios_code(key, modifiers)) {
    typed_.push_back(*code);
  }
}

void PersonInput::alt_released(bool kept) {
  // Asked before kept is looked at, so the entry learns that Alt went up even when its character
  // is discarded.
  const std::optional<std::uint16_t> code = alt_numeric_.alt_released();
  if (code && kept) typed_.push_back(*code);
}

void PersonInput::forget_keys() {
  typed_.clear();
  alt_numeric_ = {};
}

void PersonInput::feed_pointer(std::int64_t check, const Rect& picture,
                               MachineInput& machine) {
  // Reports that show nothing new (the same cell, the same buttons) take
  // no check of their own.
  while (!walk_.walking() && pointer_.waiting() > 0) {
    // A report is taken only when no walk is under way, so later ones wait their turn. It becomes
    // a screen pixel here, by the picture of this check rather than that of the event.
    const HostPointer::Reading reading = pointer_.take();
    walk_.aim(screen_pixel(picture, reading.x, reading.y), reading.buttons);
  }
  if (!walk_.known()) return;
  // One step a check, even with no new report; MachineInput::mouse ignores a repeated state.
  const StrokeWalk::Position at = walk_.step();
  machine.mouse(check, at.x, at.y, at.buttons);
}

bool PersonInput::feed_keys(std::int64_t check, MachineInput& machine) {
  bool escape_stored = false;
  for (const std::uint16_t code : typed_) {
    const bool stored = machine.key(check, code);  // a full buffer drops it
    if (code == pc::KEY_ESCAPE && stored) escape_stored = true;
  }
  // Codes the full buffer refused go too; they are not tried again at the next check.
  typed_.clear();
  return escape_stored;
}

std::optional<ScreenPixel> arena_cell_under(const Rect& picture, int x, int y) {
  // Must come before screen_pixel, which clamps: a point on the letterbox would otherwise pass for
  // an edge cell.
  if (!over_picture(picture, x, y)) return std::nullopt;
  const ScreenPixel pixel = screen_pixel(picture, x, y);
  if (pixel.x >= harness::ARENA_WIDTH || pixel.y >= harness::ARENA_HEIGHT) {
    return std::nullopt;
  }
  return pixel;
}

}  // namespace input
