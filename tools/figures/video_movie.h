// A session's movie as MP4 or WebM through FFmpeg's libraries, the format
// following the file's name: H.264 in MP4 (libx264, else libopenh264, else
// MPEG-4 Visual, whichever Debian's libavcodec offers), VP9 in WebM (else
// VP8). Frames go in as RGB and are coded as 4:2:0, so a frame of odd width
// or height is padded by one column or row, a copy of the last.
#pragma once

#include <memory>
#include <string>

#include "frontends/inspector/overlay.h"

namespace figures {

using inspector::RgbImage;

// Whether the file's name asks for a video movie (.mp4 or .webm).
bool names_video(const std::string& path);

class VideoMovie {
 public:
  VideoMovie();
  ~VideoMovie();
  VideoMovie(const VideoMovie&) = delete;
  VideoMovie& operator=(const VideoMovie&) = delete;

  // Starts the movie for width x height frames on a seekable file
  // descriptor (an output file's, which stays open until finish), its
  // format chosen by path's ending. False with the reason in error when no
  // encoder is there or the file cannot be written.
  bool open(int descriptor, const std::string& path, int width, int height,
            std::string& error);
  // A frame shown for the given seconds, from the end of the one before.
  void add(const RgbImage& frame, double seconds);
  // Drains the encoder and closes the file.
  bool finish(std::string& error);

  int frames_written() const { return frames_written_; }
  // The encoder chosen, for messages.
  const std::string& codec_name() const { return codec_name_; }

 private:
  struct Coder;
  std::unique_ptr<Coder> coder_;
  int frames_written_ = 0;
  double clock_ = 0;  // seconds at the next frame's start
  std::string codec_name_;
  std::string failure_;
};

}  // namespace figures
