// The GIF writer.
#include "frontends/inspector/gif_movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

namespace inspector {

// Writes a looping GIF whose pictures after the first hold only the rectangle that changed. add()
// keeps one picture back and lengthens its time while the same bytes come again; a different
// picture, or finish(), makes flush() write the one held, since its delay must be known first.
// flush() compares it with the picture written last, and index_box() gives the changed box a
// colour table of its own. open() must succeed before the first add(), and finish() must follow
// the last, or the picture held is lost.
struct GifMovie::File {
  GifFileType* gif = nullptr;
  int error = 0;
};

namespace {

struct Box {
  int x0, y0, x1, y1;  // corners included; empty when x1 < x0
};

// The smallest rectangle holding every pixel that differs.
Box changed_box(const RgbImage& now, const RgbImage& before) {
  // Starts inside out, so equal pictures return x1 < x0. Differences at (3, 5) and (7, 2) give 3,
  // 2, 7, 5.
  Box box{now.width(), now.height(), -1, -1};
  for (int y = 0; y < now.height(); ++y) {
    for (int x = 0; x < now.width(); ++x) {
      if (now.at(x, y) == before.at(x, y)) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x);
      box.y1 = std::max(box.y1, y);
    }
  }
  return box;
}

std::uint32_t key(Rgb c) {
  // Red goes highest, and index_box() shifts the parts out again: 18, 52, 86 makes 0x123456.
  return (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

// A colour table of 256 entries and the pixels of the box as indices into
// it. With a picture before it, unchanged pixels take the last index, which
// is transparent, while 255 colours suffice; else (many blended colours)
// every pixel is written, reduced to 3-3-2 bits of colour.
struct IndexedBox {
  std::vector<GifColorType> colours = std::vector<GifColorType>(256);
  std::vector<GifByteType> pixels;
  int transparent = NO_TRANSPARENT_COLOR;
};

IndexedBox index_box(const RgbImage& now, const RgbImage* before,
                     const Box& box) {
  IndexedBox out;
  std::map<std::uint32_t, int> table;
  bool too_many = false;
  for (int y = box.y0; y <= box.y1 && !too_many; ++y) {
    for (int x = box.x0; x <= box.x1; ++x) {
      const Rgb c = now.at(x, y);
      if (before && before->at(x, y) == c) continue;
      // The table's size before the insertion is the new colour's index, so indices run from 0
      // without gaps. The 256th colour sets too_many, which keeps index 255 free.
      if (table.emplace(key(c), static_cast<int>(table.size())).second &&
          table.size() > 255) {
        too_many = true;
        break;
      }
    }
  }
  // Red 200, green 100, blue 50 becomes 192 + 12 + 0 = 204, and entry 204 of the table below is
  // 208, 112, 32.
  const auto reduced = [](Rgb c) {
    return static_cast<GifByteType>((c.r & 0xE0) | ((c.g >> 3) & 0x1C) |
                                    (c.b >> 6));
  };
  if (too_many) {
    for (int i = 0; i < 256; ++i) {
      // The added 0x10 and 0x20 put each entry in the middle of the range of values reduced to it.
      out.colours[i] = {static_cast<GifByteType>((i & 0xE0) | 0x10),
                        static_cast<GifByteType>(((i << 3) & 0xE0) | 0x10),
                        static_cast<GifByteType>(((i << 6) & 0xC0) | 0x20)};
    }
  } else {
    for (const auto& [colour, i] : table) {
      out.colours[i] = {static_cast<GifByteType>(colour >> 16),
                        static_cast<GifByteType>(colour >> 8),
                        static_cast<GifByteType>(colour)};
    }
    if (before) out.transparent = 255;
  }
  for (int y = box.y0; y <= box.y1; ++y) {
    for (int x = box.x0; x <= box.x1; ++x) {
      const Rgb c = now.at(x, y);
      if (too_many) {
        out.pixels.push_back(reduced(c));
      } else if (before && before->at(x, y) == c) {
        out.pixels.push_back(255);
      } else {
        out.pixels.push_back(static_cast<GifByteType>(table[key(c)]));
      }
    }
  }
  return out;
}

}  // namespace

GifMovie::GifMovie() = default;

GifMovie::~GifMovie() {
  // finish() sets gif to null, so this closes only a file that was not finished.
  if (file_ && file_->gif) EGifCloseFile(file_->gif, &file_->error);
}

bool GifMovie::open(const std::string& path, int width, int height,
                    std::string& error) {
  file_ = std::make_unique<File>();
  file_->gif = EGifOpenFileName(path.c_str(), false, &file_->error);
  if (!file_->gif) {
    error = "cannot write " + path + ": " + GifErrorString(file_->error);
    return false;
  }
  width_ = width;
  height_ = height;
  EGifSetGifVersion(file_->gif, true);
  // No shared colour table is given, as flush() sends one with each picture.
  if (EGifPutScreenDesc(file_->gif, width, height, 8, 0, nullptr) ==
      GIF_ERROR) {
    error = "cannot write " + path;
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
  // Rounding the running end instead of each length keeps errors from adding up: three pictures of
  // 1/60 s end at 2, 3 and 5 hundredths, so their delays are 2, 1 and 2. The maximum gives each at
  // least 1.
  const long end_hundredths =
      std::max(written_hundredths_ + 1, std::lround(end * 100));
  GraphicsControlBlock control{};
  // The earlier picture stays on screen, which transparent pixels and the area outside the box
  // rely on.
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
  ColorMapObject* map = GifMakeMapObject(256, indexed.colours.data());
  const int w = used.x1 - used.x0 + 1;
  const int h = used.y1 - used.y0 + 1;
  bool ok =
      map != nullptr &&
      EGifPutExtension(file_->gif, GRAPHICS_EXT_FUNC_CODE,
                       static_cast<int>(length), extension) != GIF_ERROR &&
      EGifPutImageDesc(file_->gif, used.x0, used.y0, w, h, false, map) !=
          GIF_ERROR;
  // A failed call ends the rows, but the map is still freed and the totals move on; failed_ keeps
  // the failure until finish() tells of it.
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
    error = "writing the movie failed";
    return false;
  }
  return true;
}

RgbImage resample_nearest(const RgbImage& source, int width, int height) {
  RgbImage out(width, height);
  for (int y = 0; y < height; ++y) {
    // Integer division rounds down to a source row: from 200 rows to 400, row 5 reads row 2.
    const int sy = y * source.height() / height;
    for (int x = 0; x < width; ++x) {
      out.set(x, y, source.at(x * source.width() / width, sy));
    }
  }
  return out;
}

}  // namespace inspector
