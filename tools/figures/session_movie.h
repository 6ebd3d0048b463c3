// A session as a moving picture (a GIF, or MP4 or WebM when the file's name
// ends so): a frame every N movement ticks, of the
// arena as the screen shows it or of the inspector's copy with its layers,
// at the monitor's 4:3 shape, each frame shown for the time its ticks take
// at the chosen pace; the world as the session's last check in graphics
// mode left it closes the movie.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontends/inspector/overlay.h"
#include "frontends/inspector/session_tracker.h"
#include "tools/figures/gif_movie.h"
#include "tools/figures/video_movie.h"

namespace figures {

using inspector::Layers;
using inspector::SessionTracker;

struct MovieLook {
  int scale = 2;    // frame pixels per cell across; down, 6/5 of that
  int every = 1;    // ticks per frame
  int speed = 300;  // passes per second the movie plays at
  std::optional<Layers> layers;  // the inspector's copy with these, or none
  std::int32_t agent = 0;        // the chosen agent of the layers, or 0
};

// The frame size for a scale: 120 x 128 cells at 4:3.
int movie_width(int scale);
int movie_height(int scale);

class SessionMovie {
 public:
  // Begins the movie: a GIF on out, or, when name ends in .mp4 or .webm, a
  // video on the seekable descriptor; either must outlive the movie.
  bool open(std::ostream& out, int descriptor, const std::string& name,
            const MovieLook& look, std::string& error);
  // At every check with the arena on screen, after the tracker's turn.
  void at_check(const SessionTracker& tracker);
  bool finish(std::string& error);
  int frames_written() const {
    return video_ ? video_movie_.frames_written() : movie_.frames_written();
  }

 private:
  void add_frame(const SessionTracker& tracker, double seconds);
  // To the GIF or to the video, as the file's name chose.
  void add(const RgbImage& frame, double seconds);

  MovieLook look_;
  GifMovie movie_;
  VideoMovie video_movie_;
  bool video_ = false;
  std::int64_t ticks_ = 0;
  std::vector<std::uint8_t> screen_;  // at the last check that may matter
  bool screen_read_ = false;
  int hides_read_ = 0;  // the driver's hide calls when screen_ was read
  std::vector<std::uint8_t> framed_;  // the screen of the last frame made
  bool layers_changed_ = true;
  RgbImage last_frame_;
  bool any_frame_ = false;
};

}  // namespace figures
