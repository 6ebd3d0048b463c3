// An animated GIF written frame by frame (with giflib): a frame the same as
// the one before it only lengthens that one, and each frame after the first
// holds just the rectangle that changed, its unchanged pixels transparent.
// One frame is held back until the next differs, so memory stays at a few
// frames whatever the length.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "frontends/inspector/overlay.h"

namespace figures {

using inspector::RgbImage;

class GifMovie {
 public:
  GifMovie();
  ~GifMovie();
  GifMovie(const GifMovie&) = delete;
  GifMovie& operator=(const GifMovie&) = delete;

  // Starts the movie on out (which must outlive it); frames are width x
  // height. False, with the reason in error, when it cannot be begun.
  bool open(std::ostream& out, int width, int height, std::string& error);
  // A frame that shows for the given seconds. The delays written are whole
  // hundredths, rounded so that the movie's clock never drifts from the
  // sum of the seconds.
  void add(const RgbImage& frame, double seconds);
  // Writes the frame held back and the movie's end. False, with the reason
  // in error, when giflib or the stream failed (the stream's writer knows
  // the system's reason).
  bool finish(std::string& error);

  // Frames written so far (the held-back one not counted).
  int frames_written() const { return frames_written_; }

 private:
  struct File;
  bool flush();

  std::unique_ptr<File> file_;
  int width_ = 0;
  int height_ = 0;
  std::optional<RgbImage> held_;  // the frame not yet written
  double held_seconds_ = 0;
  double written_seconds_ = 0;  // the clock at the held frame's start
  long written_hundredths_ = 0;
  std::optional<RgbImage> shown_;  // the picture after the frames written
  int frames_written_ = 0;
  bool failed_ = false;
};

// The w x h picture of source by nearest sampling: output pixel (x, y)
// shows source pixel (x * sw / w, y * sh / h).
RgbImage resample_nearest(const RgbImage& source, int width, int height);

}  // namespace figures
