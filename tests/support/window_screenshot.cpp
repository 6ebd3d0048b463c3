// Taking and reading the window's own screenshot.
#include "support/window_screenshot.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <optional>

#include "pc/front_end.h"

namespace test_support {
namespace {

WindowShot read_png(const std::string& path) {
  WindowShot shot;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return shot;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_ALPHA,
                 nullptr);
    shot.width = png_get_image_width(png, info);
    shot.height = png_get_image_height(png, info);
    png_bytepp rows = png_get_rows(png, info);
    for (png_uint_32 y = 0; y < shot.height; ++y) {
      shot.rgb.insert(shot.rgb.end(), rows[y], rows[y] + shot.width * 3);
    }
  } else {
    shot = WindowShot{};
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return shot;
}

// The file a title names as the screenshot just saved, or "".
std::string named_screenshot(const std::string& title) {
  const std::string saved = "screenshot saved as ";
  const std::size_t at = title.find(saved);
  if (at == std::string::npos) return "";
  const std::size_t from = at + saved.size();
  return title.substr(from, title.find(" [pass ", from) - from);
}

}  // namespace

bool WindowShot::is(int x, int y, int index) const {
  const unsigned px = (static_cast<unsigned>(x) * 2 + 1) * width / 640;
  const unsigned py = (static_cast<unsigned>(y) * 2 + 1) * height / 400;
  if (px >= width || py >= height || index < 0 || index > 255) return false;
  const unsigned char* p = &rgb[(std::size_t{py} * width + px) * 3];
  const pc::Rgb6 c = pc::default_palette()[static_cast<std::size_t>(index)];
  return p[0] == pc::to_8_bit(c.r) && p[1] == pc::to_8_bit(c.g) &&
         p[2] == pc::to_8_bit(c.b);
}

WindowShot take_window_screenshot(WindowSession& session,
                                  std::string& failure) {
  // A notice stays a while, and a name is used again once its file is
  // gone (each shot taken here is removed once read): the shot is there
  // when the file the title names is.
  if (!session.xdotool("key --window %w ctrl+alt+s")) {
    failure = session.failure();
    return {};
  }
  const std::optional<std::string> title =
      session.wait_for_title([&](const std::string& t) {
        const std::string named = named_screenshot(t);
        return !named.empty() && std::filesystem::exists(named);
      });
  if (!title) {
    failure = "no screenshot named in the title: " + session.failure();
    return {};
  }
  const std::string path = named_screenshot(*title);
  WindowShot shot = read_png(path);
  std::filesystem::remove(path);
  if (shot.width == 0) failure = "could not read " + path;
  return shot;
}

}  // namespace test_support
