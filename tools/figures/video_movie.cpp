// Coding a movie with libavcodec and libavformat.
#include "tools/figures/video_movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <span>
#include <vector>

#include "tools/files/file_suffix.h"

namespace figures {
namespace {

constexpr AVRational TIME_BASE = {1, 1000};  // milliseconds
constexpr int IO_BUFFER_BYTES = 1 << 16;

// The muxer writes and seeks through the output file's descriptor, which
// the file writer owns: the file is put in place only when it is whole.
int write_to_descriptor(void* opaque, std::uint8_t* bytes, int size) {
  // Opaque is the address of Coder's fd, handed over in open(), so the Coder must not move in
  // memory while the muxer is alive.
  const int fd = *static_cast<int*>(opaque);
  int left = size;
  // write() may take fewer bytes than asked, so the loop goes on from where it stopped; the muxer
  // gets either the full size or an error.
  while (left > 0) {
    const ssize_t wrote = ::write(fd, bytes, static_cast<std::size_t>(left));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return AVERROR(errno);
    }
    bytes += wrote;
    left -= static_cast<int>(wrote);
  }
  return size;
}

std::int64_t seek_descriptor(void* opaque, std::int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  // A query for the file's size, not a move: the position must stay where it is.
  if (whence & AVSEEK_SIZE) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 ? status.st_size : AVERROR(errno);
  }
  // AVSEEK_FORCE is a hint of libavformat's own that lseek does not know, so it is masked out of
  // whence.
  const off_t at = ::lseek(fd, offset, whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

std::string av_reason(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

bool names_video(const std::string& path) {
  return files::has_suffix(path, ".mp4") || files::has_suffix(path, ".webm");
}

// Everything libav allocates for one movie. open() can return at any step and leave the clean-up
// to the destructor, since each pointer starts null and the free functions accept null.
struct VideoMovie::Coder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int width = 0;  // of the frames given
  int height = 0;
  // The trailer may be written only after a header, so finish() asks this first.
  bool header_written = false;
  bool failed = false;
  // add() enters each frame here in milliseconds, and send() takes it out when its packet appears,
  // which may be several frames later.
  std::map<std::int64_t, std::int64_t> durations;  // by pts, not yet out

  int fd = -1;  // the output file's, not owned

  ~Coder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(scaler);
    avcodec_free_context(&codec);
    // Must come before the format is freed: the I/O context is reached through it, and with custom
    // I/O libavformat leaves freeing it to the caller.
    close_io();
    if (format) avformat_free_context(format);
  }

  // Flushes and frees the descriptor's I/O context; false when a write failed.
  bool close_io() {
    // Freeing the context sets pb to null, so the destructor's call after finish() does nothing.
    if (!format || !format->pb) return true;
    avio_flush(format->pb);
    const bool good = format->pb->error == 0;
    // Freed through the context and not through open()'s pointer, since libavformat may have put
    // another buffer in its place. avio_context_free does not free the buffer itself.
    av_freep(&format->pb->buffer);
    avio_context_free(&format->pb);
    return good;
  }

  // Sends a frame (null: the end) and writes the packets that come out.
  bool send(AVFrame* picture, std::string& error) {
    int code = avcodec_send_frame(codec, picture);
    if (code < 0) {
      error = "cannot code a frame: " + av_reason(code);
      return false;
    }
    while (true) {
      code = avcodec_receive_packet(codec, packet);
      // EAGAIN means the encoder wants another frame first, EOF that it is drained after the null
      // frame; neither is a failure.
      if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
      if (code < 0) {
        error = "cannot code a frame: " + av_reason(code);
        return false;
      }
      // Not every encoder passes a frame's duration on; without it MP4's
      // edit list ends before the last frame.
      if (packet->duration == 0) {
        const auto found = durations.find(packet->pts);
        if (found != durations.end()) packet->duration = found->second;
      }
      durations.erase(packet->pts);
      // The muxer may change the stream's time base when it writes the header. With a stream base
      // of 1/16000, for example, a pts of 40 ms becomes 640.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This takes over the packet's data and leaves the packet blank, ready for the next receive.
      code = av_interleaved_write_frame(format, packet);
      if (code < 0) {
        error = "cannot write: " + av_reason(code);
        return false;
      }
    }
  }
};

VideoMovie::VideoMovie() = default;
VideoMovie::~VideoMovie() = default;

bool VideoMovie::open(int descriptor, const std::string& path, int width,
                      int height, std::string& error) {
  av_log_set_level(AV_LOG_ERROR);  // the coders' chatter is not wanted
  // Held locally until all steps succeed: after a failed open, coder_ is still null, so add() does
  // nothing and finish() reports an error.
  auto coder = std::make_unique<Coder>();
  coder->fd = descriptor;
  const bool webm = files::has_suffix(path, ".webm");
  const char* format_name = webm ? "webm" : "mp4";
  if (avformat_alloc_output_context2(&coder->format, nullptr, format_name,
                                     path.c_str()) < 0) {
    error = path + ": no " + format_name + " muxer in this libavformat";
    return false;
  }
  const char* const mp4_coders[] = {"libx264", "libopenh264", "mpeg4"};
  const char* const webm_coders[] = {"libvpx-vp9", "libvpx"};
  const AVCodec* encoder = nullptr;
  for (const char* name : webm ? std::span<const char* const>(webm_coders)
                               : std::span<const char* const>(mp4_coders)) {
    encoder = avcodec_find_encoder_by_name(name);
    if (encoder) break;
  }
  if (!encoder) {
    error = path + ": no " + (webm ? "VP9 or VP8" : "H.264 or MPEG-4") +
            " encoder in this libavcodec";
    return false;
  }
  codec_name_ = encoder->name;
  coder->width = width;
  coder->height = height;
  AVCodecContext* c = coder->codec = avcodec_alloc_context3(encoder);
  // Rounded up to even, as 4:2:0 halves both sides for colour: 641 becomes 642, 640 stays.
  c->width = (width + 1) / 2 * 2;
  c->height = (height + 1) / 2 * 2;
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->time_base = TIME_BASE;
  c->framerate = {0, 1};  // frames last as long as the session says
  c->gop_size = 60;
  // No frames out of order: MP4's edit list would hide one at the start.
  c->max_b_frames = 0;
  c->bit_rate = 4'000'000;
  if (codec_name_ == "libx264") {
    av_opt_set(c->priv_data, "crf", "16", 0);
    av_opt_set(c->priv_data, "preset", "medium", 0);
  } else if (codec_name_ == "libvpx-vp9" || codec_name_ == "libvpx") {
    av_opt_set(c->priv_data, "crf", "16", 0);
    av_opt_set(c->priv_data, "deadline", "good", 0);
    av_opt_set(c->priv_data, "cpu-used", "4", 0);
  } else if (codec_name_ == "mpeg4") {
    // Fixed-quality coding for this encoder; global_quality is counted in lambda units, hence the
    // factor on the quantiser of 2.
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 2;
  }
  // Such containers keep the codec's setup data in their header rather than in the packets. The
  // flag has to be set before avcodec_open2, which produces that data.
  if (coder->format->oformat->flags & AVFMT_GLOBALHEADER) {
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  int code = avcodec_open2(c, encoder, nullptr);
  if (code < 0) {
    error = path + ": cannot start " + codec_name_ + ": " + av_reason(code);
    return false;
  }
  coder->stream = avformat_new_stream(coder->format, nullptr);
  coder->stream->time_base = TIME_BASE;
  // Only after the encoder is open does the context hold the setup data that the header needs.
  avcodec_parameters_from_context(coder->stream->codecpar, c);
  // Allocated with av_malloc because libavformat may free or replace the buffer itself.
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(IO_BUFFER_BYTES));
  coder->format->pb =
      buffer ? avio_alloc_context(buffer, IO_BUFFER_BYTES, 1, &coder->fd,
                                  nullptr, write_to_descriptor, seek_descriptor)
             : nullptr;
  if (!coder->format->pb) {
    av_free(buffer);
    error = path + ": out of memory for the movie's output";
    return false;
  }
  coder->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  code = avformat_write_header(coder->format, nullptr);
  if (code < 0) {
    error = path + ": " + av_reason(code);
    return false;
  }
  coder->header_written = true;
  coder->frame = av_frame_alloc();
  coder->frame->format = c->pix_fmt;
  coder->frame->width = c->width;
  coder->frame->height = c->height;
  // The buffer's size follows from the format and sides set just above.
  av_frame_get_buffer(coder->frame, 0);
  coder->packet = av_packet_alloc();
  // Both sizes are the padded one, so this only converts RGB to YUV and never resizes.
  coder->scaler =
      sws_getContext(c->width, c->height, AV_PIX_FMT_RGB24, c->width, c->height,
                     AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
  coder_ = std::move(coder);
  return true;
}

void VideoMovie::add(const RgbImage& picture, double seconds) {
  if (!coder_ || coder_->failed) return;
  Coder& coder = *coder_;
  const int w = coder.codec->width;
  const int h = coder.codec->height;
  // The picture, padded to even sides with copies of its last column and row.
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    // Rows past the picture repeat its last one: with 5 rows padded to 6, y = 5 reads row 4.
    const int from_y = std::min(y, picture.height() - 1);
    std::uint8_t* to = rgb.data() + static_cast<std::size_t>(y) * w * 3;
    const std::uint8_t* from =
        picture.bytes().data() +
        static_cast<std::size_t>(from_y) * picture.width() * 3;
    std::memcpy(to, from, static_cast<std::size_t>(picture.width()) * 3);
    if (w > picture.width()) {
      // For a picture 3 pixels wide, bytes 6 to 8 of the row are copied to 9 to 11.
      std::memcpy(to + picture.width() * 3, to + (picture.width() - 1) * 3, 3);
    }
  }
  // The encoder may still hold a reference to the last frame's data; in that case this gives the
  // frame a buffer of its own before it is overwritten.
  av_frame_make_writable(coder.frame);
  const std::uint8_t* planes[1] = {rgb.data()};
  const int strides[1] = {w * 3};
  sws_scale(coder.scaler, planes, strides, 0, h, coder.frame->data,
            coder.frame->linesize);
  // Rounded from the running clock, not summed from rounded durations, so the error does not grow:
  // frames of 0.0333 s start at 0, 33 and 67 ms.
  coder.frame->pts = std::llround(clock_ * 1000);
  coder.frame->pkt_duration = std::llround(seconds * 1000);
  coder.durations[coder.frame->pts] = coder.frame->pkt_duration;
  clock_ += seconds;
  if (!coder.send(coder.frame, failure_)) {
    // The reason stays in failure_ until finish() hands it out; later frames are ignored.
    coder.failed = true;
    return;
  }
  ++frames_written_;
}

bool VideoMovie::finish(std::string& error) {
  if (!coder_) {
    error = "the movie was never opened";
    return false;
  }
  Coder& coder = *coder_;
  // The null frame drains the encoder, and is skipped once a frame has failed.
  bool good = !coder.failed && coder.send(nullptr, failure_);
  if (coder.header_written) {
    // Written after a failure too, since it also frees what the muxer set up with the header. Its
    // own error counts only when nothing failed earlier, so the first reason is kept.
    const int code = av_write_trailer(coder.format);
    if (good && code < 0) {
      failure_ = "cannot finish: " + av_reason(code);
      good = false;
    }
  }
  // close_io stands first so that it runs whatever good is; the last buffered bytes may fail only
  // here.
  if (!coder.close_io() && good) {
    failure_ = "cannot write the movie";
    good = false;
  }
  coder_.reset();
  if (!good) error = failure_;
  return good;
}

}  // namespace figures
