// The GIF writer.
#include "tools/figures/gif_movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace figures {

using inspector::Rgb;

struct GifMovie::File {
  GifFileType* gif = nullptr;
  int error = 0;
};

namespace {

int write_to_stream(GifFileType* gif, const GifByteType* data, int size) {
  auto* out = static_cast<std::ostream*>(gif->UserData);
  out->write(reinterpret_cast<const char*>(data), size);
  return out->good() ? size : 0;
}

struct Box {
  int x0, y0, x1, y1;  // corners included; empty when x1 < x0
};

// The smallest rectangle holding every pixel that differs: rows compared
// whole, then the columns of the rows that differ.
Box changed_box(const RgbImage& now, const RgbImage& before) {
  Box box{now.width(), now.height(), -1, -1};
  const std::size_t row_bytes = static_cast<std::size_t>(now.width()) * 3;
  const std::uint8_t* a = now.bytes().data();
  const std::uint8_t* b = before.bytes().data();
  for (int y = 0; y < now.height(); ++y) {
    const std::uint8_t* ra = a + y * row_bytes;
    const std::uint8_t* rb = b + y * row_bytes;
    if (std::memcmp(ra, rb, row_bytes) == 0) continue;
    box.y0 = std::min(box.y0, y);
    box.y1 = y;
    int x = 0;
    while (std::memcmp(ra + x * 3, rb + x * 3, 3) == 0) ++x;
    box.x0 = std::min(box.x0, x);
    x = now.width() - 1;
    while (std::memcmp(ra + x * 3, rb + x * 3, 3) == 0) --x;
    box.x1 = std::max(box.x1, x);
  }
  return box;
}

std::uint32_t key(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

// A colour table and the pixels of the box as indices into it. With a
// picture before it, unchanged pixels take the table's last index, which is
// transparent, while 255 colours suffice; else (many blended colours) every
// pixel is written, reduced to 3-3-2 bits of colour in a table of 256.
struct IndexedBox {
  std::vector<GifColorType> colours = std::vector<GifColorType>(256);
  std::vector<GifByteType> pixels;
  int transparent = NO_TRANSPARENT_COLOR;
};

// The colours met so far, in the order met; frames hold few, so a short
// search with the last hit first beats a map.
class ColourTable {
 public:
  // The colour's index, added when new; -1 once more than limit.
  int index_of(std::uint32_t colour, std::size_t limit) {
    if (!colours_.empty() && colours_[last_] == colour) {
      return static_cast<int>(last_);
    }
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      if (colours_[i] == colour) {
        last_ = i;
        return static_cast<int>(i);
      }
    }
    if (colours_.size() == limit) return -1;
    colours_.push_back(colour);
    last_ = colours_.size() - 1;
    return static_cast<int>(last_);
  }
  const std::vector<std::uint32_t>& colours() const { return colours_; }

 private:
  std::vector<std::uint32_t> colours_;
  std::size_t last_ = 0;
};

IndexedBox index_box(const RgbImage& now, const RgbImage* before,
                     const Box& box) {
  IndexedBox out;
  const int w = box.x1 - box.x0 + 1;
  out.pixels.reserve(static_cast<std::size_t>(w) * (box.y1 - box.y0 + 1));
  ColourTable table;
  bool too_many = false;
  for (int y = box.y0; y <= box.y1 && !too_many; ++y) {
    const std::size_t row = (static_cast<std::size_t>(y) * now.width()) * 3;
    const std::uint8_t* p = now.bytes().data() + row + box.x0 * 3;
    const std::uint8_t* q =
        before ? before->bytes().data() + row + box.x0 * 3 : nullptr;
    for (int x = 0; x < w; ++x, p += 3) {
      if (q && std::memcmp(p, q + x * 3, 3) == 0) {
        out.pixels.push_back(255);
        continue;
      }
      const int index = table.index_of(key(p), 255);
      if (index < 0) {
        too_many = true;
        break;
      }
      out.pixels.push_back(static_cast<GifByteType>(index));
    }
  }
  if (!too_many) {
    // The table as small as the colours allow (a power of two, with room
    // for the transparent index last): most frames hold two or three.
    const std::size_t used = table.colours().size() + (before ? 1 : 0);
    std::size_t size = 2;
    while (size < used) size *= 2;
    out.colours.resize(size);
    for (std::size_t i = 0; i < table.colours().size(); ++i) {
      const std::uint32_t c = table.colours()[i];
      out.colours[i] = {static_cast<GifByteType>(c >> 16),
                        static_cast<GifByteType>(c >> 8),
                        static_cast<GifByteType>(c)};
    }
    if (before) {
      out.transparent = static_cast<int>(size - 1);
      for (GifByteType& pixel : out.pixels) {
        if (pixel == 255) pixel = static_cast<GifByteType>(size - 1);
      }
    }
    return out;
  }
  for (int i = 0; i < 256; ++i) {
    out.colours[i] = {static_cast<GifByteType>((i & 0xE0) | 0x10),
                      static_cast<GifByteType>(((i << 3) & 0xE0) | 0x10),
                      static_cast<GifByteType>(((i << 6) & 0xC0) | 0x20)};
  }
  out.pixels.clear();
  for (int y = box.y0; y <= box.y1; ++y) {
    for (int x = box.x0; x <= box.x1; ++x) {
      const Rgb c = now.at(x, y);
      out.pixels.push_back(static_cast<GifByteType>(
          (c.r & 0xE0) | ((c.g >> 3) & 0x1C) | (c.b >> 6)));
    }
  }
  return out;
}

}  // namespace

GifMovie::GifMovie() = default;

GifMovie::~GifMovie() {
  if (file_ && file_->gif) EGifCloseFile(file_->gif, &file_->error);
}

bool GifMovie::open(std::ostream& out, int width, int height,
                    std::string& error) {
  file_ = std::make_unique<File>();
  file_->gif = EGifOpen(&out, write_to_stream, &file_->error);
  if (!file_->gif) {
    error =
        std::string("cannot begin the movie: ") + GifErrorString(file_->error);
    return false;
  }
  width_ = width;
  height_ = height;
  EGifSetGifVersion(file_->gif, true);
  if (EGifPutScreenDesc(file_->gif, width, height, 8, 0, nullptr) ==
      GIF_ERROR) {
    error = "cannot begin the movie";
    return false;
  }
  // Played in a loop, as pictures on a page are.
  const unsigned char loop[] = {1, 0, 0};
  EGifPutExtensionLeader(file_->gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(file_->gif, 11, "NETSCAPE2.0");
  EGifPutExtensionBlock(file_->gif, 3, loop);
  EGifPutExtensionTrailer(file_->gif);
  return true;
}

void GifMovie::add(const RgbImage& frame, double seconds) {
  if (held_ && held_->bytes() == frame.bytes()) {
    held_seconds_ += seconds;
    return;
  }
  if (held_ && !flush()) failed_ = true;
  held_ = frame;
  held_seconds_ = seconds;
}

bool GifMovie::flush() {
  const RgbImage& frame = *held_;
  const double end = written_seconds_ + held_seconds_;
  const long end_hundredths =
      std::max(written_hundredths_ + 1, std::lround(end * 100));
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.DelayTime = static_cast<int>(end_hundredths - written_hundredths_);
  const Box box =
      shown_ ? changed_box(frame, *shown_) : Box{0, 0, width_ - 1, height_ - 1};
  // A frame that changes nothing still needs a pixel to carry its delay.
  const Box used = box.x1 < box.x0 ? Box{0, 0, 0, 0} : box;
  const IndexedBox indexed =
      index_box(frame, shown_ ? &*shown_ : nullptr, used);
  control.TransparentColor = indexed.transparent;
  GifByteType extension[4];
  const std::size_t length = EGifGCBToExtension(&control, extension);
  ColorMapObject* map = GifMakeMapObject(
      static_cast<int>(indexed.colours.size()), indexed.colours.data());
  const int w = used.x1 - used.x0 + 1;
  const int h = used.y1 - used.y0 + 1;
  bool ok =
      map != nullptr &&
      EGifPutExtension(file_->gif, GRAPHICS_EXT_FUNC_CODE,
                       static_cast<int>(length), extension) != GIF_ERROR &&
      EGifPutImageDesc(file_->gif, used.x0, used.y0, w, h, false, map) !=
          GIF_ERROR;
  for (int row = 0; ok && row < h; ++row) {
    ok = EGifPutLine(file_->gif,
                     const_cast<GifByteType*>(indexed.pixels.data()) + row * w,
                     w) != GIF_ERROR;
  }
  GifFreeMapObject(map);
  written_seconds_ = end;
  written_hundredths_ = end_hundredths;
  shown_ = frame;
  ++frames_written_;
  return ok;
}

bool GifMovie::finish(std::string& error) {
  if (held_ && !flush()) failed_ = true;
  held_.reset();
  const bool closed = EGifCloseFile(file_->gif, &file_->error) != GIF_ERROR;
  file_->gif = nullptr;
  if (failed_ || !closed) {
    error = "the movie could not be written whole";
    return false;
  }
  return true;
}

RgbImage resample_nearest(const RgbImage& source, int width, int height) {
  RgbImage out(width, height);
  std::vector<int> from_x(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) from_x[x] = x * source.width() / width;
  std::uint8_t* to = out.data();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row =
        source.bytes().data() +
        static_cast<std::size_t>(y * source.height() / height) *
            source.width() * 3;
    for (int x = 0; x < width; ++x, to += 3) {
      std::memcpy(to, row + from_x[x] * 3, 3);
    }
  }
  return out;
}

}  // namespace figures
