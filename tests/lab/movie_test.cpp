// MP4 and WebM movies decoded again by the same libraries: as many frames
// as were written, at the size asked for (odd sides padded to even).
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <sstream>
#include <string>

#include "frontends/inspector/session_tracker.h"
#include "pc/front_end.h"
#include "support/scratch_dir.h"
#include "tools/figures/session_movie.h"
#include "tools/figures/video_movie.h"
#include "tools/files/output_file.h"
#include "tools/replay/runner.h"

namespace {

// What decode() learns from a movie. The size is that of the last frame decoded, and a file that
// cannot be opened leaves the zeros, so the callers' size and count checks fail as well.
struct Decoded {
  int frames = 0;
  int width = 0;
  int height = 0;
  std::string codec;
};

// Reads the file packet by packet, feeds those of the video stream to the decoder and counts the
// frames that come out, so the count rests on real decoding and not on what the container's header
// claims.
Decoded decode(const std::string& path) {
  Decoded decoded;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
    ADD_FAILURE() << "cannot open " << path;
    return decoded;
  }
  avformat_find_stream_info(format, nullptr);
  const int stream =
      av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  EXPECT_GE(stream, 0);
  const AVCodecParameters* parameters = format->streams[stream]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, parameters);
  EXPECT_EQ(avcodec_open2(context, codec, nullptr), 0);
  decoded.codec = codec->name;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Takes frames until the decoder returns anything but 0: it wants more input, has reached its
  // end, or has failed. The size is overwritten by each frame.
  const auto drain = [&] {
    while (avcodec_receive_frame(context, frame) == 0) {
      ++decoded.frames;
      decoded.width = frame->width;
      decoded.height = frame->height;
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == stream) {
      // A decoder with frames waiting takes no packet until they are out.
      while (avcodec_send_packet(context, packet) == AVERROR(EAGAIN)) drain();
      drain();
    }
    // Each packet read holds a reference that must be dropped before the next read, also for
    // packets of other streams.
    av_packet_unref(packet);
  }
  // A null packet tells the decoder that the input is over, so it hands out the frames it still
  // holds back; without it the count could fall short.
  avcodec_send_packet(context, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
  avformat_close_input(&format);
  return decoded;
}

// The parameter is the file's extension with its dot, appended to the path that the movie is
// opened with.
class VideoMovies : public ::testing::TestWithParam<const char*> {};

TEST_P(VideoMovies, DecodeToTheFramesWritten) {
  const test_support::ScratchDir dir("video_movie");
  const std::string path = (dir.path() / "movie").string() + GetParam();
  figures::VideoMovie movie;
  std::string error;
  files::Fault fault = files::Fault::none;
  const auto file =
      files::OutputFile::claim(path, files::OutputRules{}, error, fault);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(movie.open(file->descriptor(), path, 241, 307, error)) << error;
  constexpr int FRAMES = 12;
  // The square stays inside the picture: at the last frame, i = 11, its corner is at (165, 220)
  // and it ends before (205, 260).
  for (int i = 0; i < FRAMES; ++i) {
    figures::RgbImage frame(241, 307, {10, 10, 10});
    frame.fill_rect(i * 15, i * 20, 40, 40, {250, 200, 30});  // moves along
    movie.add(frame, 1.0 / 30);
  }
  // The order matters: the movie is finished before its file is committed, and only then is the
  // path opened for decoding.
  ASSERT_TRUE(movie.finish(error)) << error;
  ASSERT_TRUE(file->commit(error)) << error;
  EXPECT_EQ(movie.frames_written(), FRAMES);
  const Decoded decoded = decode(path);
  EXPECT_EQ(decoded.frames, FRAMES) << decoded.codec;
  // 241 and 307 are odd, so each side gains one pixel.
  EXPECT_EQ(decoded.width, 242);
  EXPECT_EQ(decoded.height, 308);
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoMovies,
                         ::testing::Values(".mp4", ".webm"),
                         [](const auto& info) {
                           // Skips the dot, which a gtest name may not contain: ".mp4" gives
                           // "mp4".
                           return std::string(info.param + 1);
                         });

// A session's movie through the same writer the GIF's comes from: agents
// sent across an open arena, a frame every ten of its 40 ticks, at the
// 4:3 frame of scale 3 (360 x 461, coded as 360 x 462).
TEST_P(VideoMovies, ASessionsMovieDecodesToItsFrames) {
  const test_support::ScratchDir dir("session_video");
  const std::string path = (dir.path() / "session").string() + GetParam();
  figures::MovieLook look;
  look.scale = 3;
  look.every = 10;
  look.speed = 100;
  inspector::SessionTracker tracker;
  figures::SessionMovie movie;
  std::string error;
  files::Fault fault = files::Fault::none;
  const auto file =
      files::OutputFile::claim(path, files::OutputRules{}, error, fault);
  ASSERT_NE(file, nullptr) << error;
  ASSERT_TRUE(movie.open(file->stream(), file->descriptor(), path, look, error))
      << error;
  std::istringstream in(
      "key 0x3920\npasses 1\nmouse 5 5 1\npasses 1\nmouse 5 5 0\n"
      "passes 199\n");
  std::ostringstream out, err;
  int ticks = 0;
  // At each check the tracker is brought up to date first, because the movie reads it. Checks
  // outside graphics mode still count towards the ticks but never reach the movie.
  replay::run_script(in, "s.txt", out, err, [&] {
    tracker.at_check();
    ticks += tracker.last_pass_ticked();
    if (pc::video_mode() == pc::VIDEO_MODE_GRAPHICS) movie.at_check(tracker);
  });
  ASSERT_TRUE(movie.finish(error)) << error;
  ASSERT_TRUE(file->commit(error)) << error;
  EXPECT_EQ(ticks, 40);
  // 40 ticks at one frame every 10 make 4.
  EXPECT_EQ(movie.frames_written(), 4);
  const Decoded decoded = decode(path);
  EXPECT_EQ(decoded.frames, 4) << decoded.codec;
  EXPECT_EQ(decoded.width, 360);
  EXPECT_EQ(decoded.height, 462);
}

// The extension is matched whatever its case, and a bare "mp4" without a dot is no video name.
TEST(VideoMovies, NamesChooseTheFormat) {
  EXPECT_TRUE(figures::names_video("a.mp4"));
  EXPECT_TRUE(figures::names_video("A.WEBM"));
  EXPECT_FALSE(figures::names_video("a.gif"));
  EXPECT_FALSE(figures::names_video("mp4"));
}

}  // namespace
