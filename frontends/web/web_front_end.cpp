// The page's turn at each check for a key.
#include "frontends/web/web_front_end.h"

#include <algorithm>
#include <cstring>

#include "frontends/web/dom_keys.h"
#include "frontends/web/world_feed.h"
#include "pc/keyboard_bios.h"

namespace web {
namespace {

using window::Clock;

// A browser timer fires a few milliseconds late at best, so a pass may begin
// up to this much before it is due: the grid of due times then holds, and
// the pace with it, instead of every pass running late.
constexpr auto TIMER_SLACK = std::chrono::milliseconds(4);
// However fast or slow the passes, the page gets a turn at least this often,
// so that its events and its picture keep flowing.
constexpr auto LONGEST_RUN = std::chrono::milliseconds(12);
// A read that waits for a key looks again this often.
constexpr int KEY_WAIT_MS = 10;

}  // namespace

WebFrontEnd::WebFrontEnd(Host host, int passes_per_second)
    : host_(host), pacer_(passes_per_second) {
  const auto& palette = pc::default_palette();
  for (int index = 0; index < 256; ++index) {
    const pc::Rgb6 c = palette[index];
    const std::uint8_t bytes[4] = {pc::to_8_bit(c.r), pc::to_8_bit(c.g),
                                   pc::to_8_bit(c.b), 255};
    std::memcpy(&colours_[index], bytes, sizeof bytes);
  }
  inspector_.set_pace(pacer_.rate(), false);
}

void WebFrontEnd::set_rate(int passes_per_second) {
  pacer_.set_rate(std::max(passes_per_second, 0), Clock::now());
  meter_.restart(Clock::now());
  inspector_.set_pace(pacer_.rate(), false);
}

void WebFrontEnd::at_key_check() {
  inspector_.at_check(Clock::now());  // before anything is fed
  world_feed().at_check();
  const std::int64_t check = pc::key_checks_answered() + 1;
  pace();
  feed_machine(check);
  if (meter_.count_pass(Clock::now())) {
    host_.show_pace(pacer_.rate(), meter_.passes_per_second());
  }
  inspector_.pass_begins();
}

// Waits until the pass may begin, in the browser's event loop.
void WebFrontEnd::pace() {
  const Clock::time_point now = Clock::now();
  if (world_feed().drawing()) {  // as fast as the page allows
    if (now - last_yield_ >= LONGEST_RUN) sleep_for(Clock::duration::zero());
    pacer_.restart(now);
    return;
  }
  const Clock::time_point due = pacer_.due(now);
  if (due - now > TIMER_SLACK) {
    sleep_for(due - now - TIMER_SLACK);
  } else if (now - last_yield_ >= LONGEST_RUN) {
    sleep_for(Clock::duration::zero());
  }
}

void WebFrontEnd::sleep_for(Clock::duration wait) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wait);
  host_.sleep_ms(static_cast<int>(ms.count()));
  last_yield_ = Clock::now();
}

bool WebFrontEnd::wait_for_key() {
  const std::int64_t check = pc::key_checks_answered();
  while (true) {
    feed_keys(check);
    if (pc::keys_waiting() > 0) return true;
    sleep_for(std::chrono::milliseconds(KEY_WAIT_MS));
  }
}

void WebFrontEnd::feed_machine(std::int64_t check) {
  if (world_feed().feed(check, machine_)) return;  // the person's turn waits
  if (host_pointer_.known()) {
    const window::HostPointer::Reading reading = host_pointer_.take();
    const window::ScreenPixel pixel =
        window::screen_pixel(picture_, reading.x, reading.y);
    machine_.mouse(check, pixel.x, pixel.y, reading.buttons);
  }
  feed_keys(check);
}

void WebFrontEnd::feed_keys(std::int64_t check) {
  for (const std::uint16_t code : typed_) machine_.key(check, code);
  typed_.clear();
}

void WebFrontEnd::resize(int width, int height) {
  picture_ = window::letterbox(width, height, window::SHAPE_4_3);
}

bool WebFrontEnd::pointer(int x, int y, int buttons) {
  if (!ended_) {
    const int pressed = buttons & ~buttons_;
    const int released = buttons_ & ~buttons;
    for (const int bit :
         {window::BUTTON_LEFT, window::BUTTON_RIGHT, window::BUTTON_MIDDLE}) {
      if ((pressed & bit) != 0) host_pointer_.pressed(bit, x, y);
      if ((released & bit) != 0) host_pointer_.released(bit, x, y);
    }
    host_pointer_.moved(x, y);
    buttons_ = buttons;
  }
  if (inspector_shown_) inspector_.point_at(cell_under(x, y));
  return window::over_picture(picture_, x, y);
}

// The arena's cell under a canvas drawing pixel, as the program sees it.
std::optional<inspector::Cell> WebFrontEnd::cell_under(int x, int y) const {
  if (!window::over_picture(picture_, x, y)) return std::nullopt;
  const window::ScreenPixel pixel = window::screen_pixel(picture_, x, y);
  if (pixel.x >= handrail::ARENA_WIDTH || pixel.y >= handrail::ARENA_HEIGHT) {
    return std::nullopt;
  }
  return inspector::Cell{pixel.x, pixel.y};
}

void WebFrontEnd::pointer_lost() {
  host_pointer_.release_all();
  buttons_ = 0;
}

bool WebFrontEnd::key_down(std::string_view dom_code,
                           input::KeyModifiers modifiers) {
  const std::optional<input::HostKey> key = host_key(dom_code);
  if (!key) return false;
  if (ended_) return false;  // the browser has its keys back (F5 reloads)
  if (modifiers.alt) {
    if (const std::optional<int> digit = input::keypad_digit(*key)) {
      alt_numeric_.digit(*digit);
      return true;
    }
  }
  // Auto-repeat arrives as further key-downs and types again, as on the PC.
  if (const std::optional<std::uint16_t> code =
          input::bios_code(*key, modifiers)) {
    typed_.push_back(*code);
  }
  return true;
}

void WebFrontEnd::key_up(std::string_view dom_code, bool alt_held) {
  if (alt_held || (dom_code != "AltLeft" && dom_code != "AltRight")) return;
  if (const std::optional<std::uint16_t> code = alt_numeric_.alt_released()) {
    if (!ended_) typed_.push_back(*code);
  }
}

const std::uint8_t* WebFrontEnd::take_frame() {
  const bool graphics = pc::video_mode() == pc::VIDEO_MODE_GRAPHICS;
  const std::uint8_t* frame = pc::frame_buffer();
  const bool same =
      taken_once_ && graphics == shown_graphics_ &&
      (!graphics || std::memcmp(frame, shown_.data(), shown_.size()) == 0);
  if (same) return nullptr;
  taken_once_ = true;
  shown_graphics_ = graphics;
  if (graphics) {
    std::memcpy(shown_.data(), frame, shown_.size());
    for (int i = 0; i < pc::FRAME_BUFFER_BYTES; ++i)
      rgba_[i] = colours_[shown_[i]];
  } else {
    rgba_.fill(colours_[0]);  // text mode, or no mode yet: a blank screen
  }
  return reinterpret_cast<const std::uint8_t*>(rgba_.data());
}

void WebFrontEnd::show_inspector(bool shown) {
  inspector_shown_ = shown;
  if (!shown) inspector_.point_at(std::nullopt);
}

void WebFrontEnd::next_inspector_layers() {
  if (inspector_shown_) inspector_.next_layers();
}

void WebFrontEnd::point_in_inspector(int x, int y) {
  if (inspector_shown_) inspector_.point_at(window::cell_in_view(x, y));
}

const std::uint8_t* WebFrontEnd::take_inspector(bool again) {
  if (!inspector_shown_) return nullptr;
  const inspector::RgbImage* image = inspector_.update(again);
  if (image == nullptr) return nullptr;
  const std::vector<std::uint8_t>& rgb = image->bytes();
  const std::size_t pixels = rgb.size() / 3;
  inspector_rgba_.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    inspector_rgba_[i * 4] = rgb[i * 3];
    inspector_rgba_[i * 4 + 1] = rgb[i * 3 + 1];
    inspector_rgba_[i * 4 + 2] = rgb[i * 3 + 2];
    inspector_rgba_[i * 4 + 3] = 255;
  }
  return inspector_rgba_.data();
}

}  // namespace web
