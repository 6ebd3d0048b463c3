// The session's input in memory.
#include "frontends/input/session_log.h"

#include <algorithm>

#include "pc/front_end.h"

namespace input {

// Keeps mouse and key input in one list as it happens, plays it back to the machine, cuts off its
// end, hands it to a recorder or looks back through it for the last stroke. Playing back moves a
// single cursor forward over the list, so entries must be added in rising order of check; several
// may share one.
void SessionLog::mouse(std::int64_t check, int x, int y, int buttons) {
  entries_.push_back({check, false, x, y, buttons, 0});
}

void SessionLog::key(std::int64_t check, std::uint16_t code) {
  entries_.push_back({check, true, 0, 0, 0, code});
}

// Entries of checks passed over are skipped, not fed late. With entries at 5, 5 and 9, feed(5)
// hands over two, feed(7) none and feed(9) the last.
void SessionLog::feed(std::int64_t check) {
  while (next_ < entries_.size() && entries_[next_].check < check) ++next_;
  for (; next_ < entries_.size() && entries_[next_].check == check; ++next_) {
    const Entry& entry = entries_[next_];
    if (entry.is_key) {
      pc::type_key(entry.code);
    } else {  // as MachineInput does it: position, then buttons
      pc::move_mouse(pc::MOUSE_UNITS_PER_PIXEL_X * entry.x, entry.y);
      pc::set_mouse_buttons(entry.buttons);
    }
  }
}

void SessionLog::drop_from(std::int64_t check) {
  const auto first = std::find_if(
      entries_.begin(), entries_.end(),
      [check](const Entry& entry) { return entry.check >= check; });
  entries_.erase(first, entries_.end());
  // The cut may take entries the cursor has passed, so it is pulled back to the new end, where the
  // next entry goes.
  next_ = std::min(next_, entries_.size());
}

void SessionLog::write_to(Recorder& recorder) const {
  for (const Entry& entry : entries_) {
    if (entry.is_key) {
      recorder.key(entry.check, entry.code);
    } else {
      recorder.mouse(entry.check, entry.x, entry.y, entry.buttons);
    }
  }
}

std::optional<std::int64_t> SessionLog::last_stroke_start() const {
  // Back from the end to the first key: the last press from nothing held.
  for (std::size_t i = entries_.size(); i-- > 0;) {
    const Entry& entry = entries_[i];
    if (entry.is_key) return std::nullopt;
    if (entry.buttons == 0) continue;
    // Stays 0 when no mouse entry comes earlier, so a press that opens the log counts as a start.
    int held_before = 0;
    for (std::size_t j = i; j-- > 0;) {
      if (!entries_[j].is_key) {
        held_before = entries_[j].buttons;
        break;
      }
    }
    if (held_before == 0) return entry.check;
  }
  return std::nullopt;
}

std::int64_t tick_check_before(const std::vector<std::int64_t>& tick_checks,
                               std::int64_t now) {
  std::int64_t shown = 0;  // the tick on show: the last at or before now
  std::int64_t before = 0;
  // Ticks at 5, 10 and 15 with now 12 give shown 10 and the answer 5; with now 7 the answer is 0.
  for (const std::int64_t check : tick_checks) {
    if (check > now) break;
    before = shown;
    shown = check;
  }
  return before;
}

}  // namespace input
