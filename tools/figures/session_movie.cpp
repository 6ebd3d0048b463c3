// The session's movie.
#include "tools/figures/session_movie.h"

#include <array>
#include <cstring>

#include "harness/world_snapshot.h"
#include "pc/front_end.h"
#include "pc/machine_reads.h"

namespace figures {

using namespace inspector;
namespace {

constexpr int HIDE_CURSOR = 2;  // the mouse driver's function

// The arena's pixels of the indexed screen through the default palette.
RgbImage arena_pixels(const std::vector<std::uint8_t>& screen) {
  static const auto colours = [] {
    std::array<std::array<std::uint8_t, 3>, 256> table{};
    const auto& palette = pc::default_palette();
    for (std::size_t i = 0; i < table.size(); ++i) {
      table[i] = {pc::to_8_bit(palette[i].r), pc::to_8_bit(palette[i].g),
                  pc::to_8_bit(palette[i].b)};
    }
    return table;
  }();
  RgbImage arena(harness::ARENA_WIDTH, harness::ARENA_HEIGHT);
  std::uint8_t* to = arena.data();
  for (int y = 0; y < harness::ARENA_HEIGHT; ++y) {
    for (int x = 0; x < harness::ARENA_WIDTH; ++x, to += 3) {
      std::memcpy(to, colours[screen[y * pc::SCREEN_WIDTH_PIXELS + x]].data(),
                  3);
    }
  }
  return arena;
}

}  // namespace

int movie_width(int scale) { return harness::ARENA_WIDTH * scale; }

// A pixel of the 320 x 200 screen is 6/5 as tall as wide on a 4:3 monitor.
int movie_height(int scale) {
  return (harness::ARENA_HEIGHT * scale * 6 + 2) / 5;
}

bool SessionMovie::open(std::ostream& out, int descriptor,
                        const std::string& name, const MovieLook& look,
                        std::string& error) {
  look_ = look;
  screen_.assign(pc::FRAME_BUFFER_BYTES, 0);
  video_ = names_video(name);
  if (video_) {
    return video_movie_.open(descriptor, name, movie_width(look.scale),
                             movie_height(look.scale), error);
  }
  return movie_.open(out, movie_width(look.scale), movie_height(look.scale),
                     error);
}

void SessionMovie::add(const RgbImage& frame, double seconds) {
  if (video_) {
    video_movie_.add(frame, seconds);
  } else {
    movie_.add(frame, seconds);
  }
}

void SessionMovie::at_check(const SessionTracker& tracker) {
  // Between ticks of simulation mode nothing on the screen changes but the
  // cursor, which is left out; so the screen is read at ticks and in the
  // other modes only.
  // The program writes no pixel without hiding the cursor first, so in the
  // other modes the screen is read again only after a pass that hid it:
  // an idle pass costs nothing, however many there are.
  const bool ticked = tracker.last_pass_ticked();
  const int hides = pc::mouse_function_calls(HIDE_CURSOR);
  if (ticked || (tracker.mode() != Mode::simulation &&
                 (!screen_read_ || hides != hides_read_))) {
    pc::screen_without_cursor(screen_.data());
    screen_read_ = true;
    hides_read_ = hides;
  }
  if (!ticked) return;
  ++ticks_;
  if (ticks_ % look_.every != 0) return;  // a frame after every N ticks
  add_frame(tracker, static_cast<double>(look_.every) * harness::TICK_DIVIDER /
                         look_.speed);
}

void SessionMovie::add_frame(const SessionTracker& tracker, double seconds) {
  const int width = movie_width(look_.scale);
  const int height = movie_height(look_.scale);
  // An unchanged screen (and no layers, which show more than the screen)
  // is the frame before: only its time grows.
  if (!look_.layers && any_frame_ && screen_ == framed_) {
    add(last_frame_, seconds);
    return;
  }
  if (look_.layers) {
    const harness::WorldSnapshot world = harness::take_snapshot();
    std::optional<StepStory> race;
    std::optional<AgentView> chosen;
    if (look_.agent != 0) {
      chosen = view_agent(world, look_.agent);
      race = tracker.race_of(look_.agent);
      chosen->race = race ? &*race : nullptr;
      chosen->route = &tracker.routes().route(look_.agent);
    }
    const RgbImage screen = screen_image(screen_.data());
    RgbImage view = arena_view(screen, look_.scale);
    draw_layers(view, look_.scale, world, *look_.layers,
                chosen ? &*chosen : nullptr);
    last_frame_ = resample_nearest(view, width, height);
  } else {
    last_frame_ = resample_nearest(arena_pixels(screen_), width, height);
  }
  framed_ = screen_;
  any_frame_ = true;
  add(last_frame_, seconds);
}

bool SessionMovie::finish(std::string& error) {
  if (!any_frame_) {
    error = "the session ran no movement tick";
    if (video_) {
      video_movie_.finish(error);
    } else {
      movie_.finish(error);
    }
    error = "the session ran no movement tick";
    return false;
  }
  // The world as the last check with the arena left it.
  if (!look_.layers && screen_ != framed_) {
    last_frame_ =
        resample_nearest(arena_pixels(screen_), movie_width(look_.scale),
                         movie_height(look_.scale));
    add(last_frame_,
        static_cast<double>(look_.every) * harness::TICK_DIVIDER / look_.speed);
  }
  return video_ ? video_movie_.finish(error) : movie_.finish(error);
}

}  // namespace figures
