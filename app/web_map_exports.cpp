// The World menu's calls from the page: generate a maze, load a map's text
// or a picture's pixels, each drawn into the running program; save the walls
// there now. Messages come back as C strings ("" when all went well) that
// stay valid until the next call.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/web/map_feed.h"
#include "frontends/web/page_front_end.h"
#include "tools/maps/arena.h"
#include "tools/maps/generators.h"
#include "tools/maps/map_reader.h"
#include "tools/maps/map_writer.h"
#include "tools/maps/pixel_map.h"

namespace {

// The kinds and the fits in the order of the page's lists.
constexpr maps::MazeKind KINDS[] = {
    maps::MazeKind::division, maps::MazeKind::perfect, maps::MazeKind::rooms,
    maps::MazeKind::spiral, maps::MazeKind::blocks};
constexpr maps::Fit FITS[] = {maps::Fit::center, maps::Fit::crop,
                              maps::Fit::scale};

maps::Fit fit_of(int index) {
  return index >= 0 && index < static_cast<int>(std::size(FITS)) ? FITS[index]
                                                                 : FITS[0];
}

std::vector<std::uint8_t> buffer;
std::string answer;

const char* answered(std::string text) {
  answer = std::move(text);
  return answer.c_str();
}

const char* draw(const maps::GridMap& map, maps::Fit fit = maps::Fit::center) {
  std::string why;
  if (!web::page_front_end().draw_world(maps::fit_to_arena(map, fit), why)) {
    return answered(why);
  }
  return answered("");
}

}  // namespace

extern "C" {

// Room for the page to write a map's text or a picture's RGBA bytes into.
// Null when bytes is more than a map file or a map's picture can hold: the
// page then writes nothing.
EMSCRIPTEN_KEEPALIVE std::uint8_t* web_world_buffer(int bytes) {
  constexpr std::size_t MOST =
      std::max(maps::MAX_MAP_FILE_BYTES,
               std::size_t{4} * maps::MAX_MAP_SIDE * maps::MAX_MAP_SIDE);
  if (bytes < 0 || static_cast<std::size_t>(bytes) > MOST) return nullptr;
  buffer.assign(static_cast<std::size_t>(std::max(bytes, 1)), 0);
  return buffer.data();
}

// kind: an index into KINDS; seed 0..2^53.
EMSCRIPTEN_KEEPALIVE const char* web_world_generate(int kind, double seed,
                                                    int corridor, int density) {
  if (kind < 0 || kind >= static_cast<int>(std::size(KINDS))) {
    return answered("no such kind of maze");
  }
  maps::MazeRequest request;
  request.kind = KINDS[kind];
  request.seed = static_cast<std::uint64_t>(std::clamp(seed, 0.0, 9.0e15));
  request.corridor = std::clamp(corridor, 1, maps::MAX_CORRIDOR);
  request.density_percent = std::clamp(density, 1, 90);
  return draw(maps::generate_maze(request));
}

// The buffer's first bytes hold a map file's text, fitted to the arena by
// fit (an index into FITS). An error comes back as "LINE: message", for
// the page to put the file's name before.
EMSCRIPTEN_KEEPALIVE const char* web_world_load_text(int bytes, int fit) {
  std::istringstream text(
      std::string(reinterpret_cast<const char*>(buffer.data()),
                  static_cast<std::size_t>(
                      std::clamp(bytes, 0, static_cast<int>(buffer.size())))));
  const maps::MapReading reading = maps::read_map_text(text);
  if (reading.error) {
    return answered(std::to_string(reading.error->line) + ": " +
                    reading.error->message);
  }
  return draw(*reading.map, fit_of(fit));
}

// The buffer holds width x height RGBA pixels, as the browser decoded them.
EMSCRIPTEN_KEEPALIVE const char* web_world_load_pixels(int width, int height,
                                                       int fit) {
  if (width < 1 || height < 1 || width > maps::MAX_MAP_SIDE ||
      height > maps::MAX_MAP_SIDE ||
      buffer.size() < std::size_t(width) * std::size_t(height) * 4) {
    return answered("the picture is " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels; a map has 1 to " +
                    std::to_string(maps::MAX_MAP_SIDE) + " on a side");
  }
  return draw(maps::map_from_rgba(buffer.data(), width, height), fit_of(fit));
}

// 1 while a world is being drawn.
EMSCRIPTEN_KEEPALIVE int web_world_drawing() {
  return web::page_front_end().drawing_world() ? 1 : 0;
}

// Wall cells the last drawing left free because agents stood there.
EMSCRIPTEN_KEEPALIVE int web_world_left_free() {
  return web::page_front_end().world_left_free();
}

// The walls now, as a map file's text.
EMSCRIPTEN_KEEPALIVE const char* web_world_save() {
  std::ostringstream text;
  maps::write_map(text, web::walls_now());
  return answered(text.str());
}

// The arena as the screen shows it (see screen_cells), for the page's test.
EMSCRIPTEN_KEEPALIVE const char* web_world_screen() {
  return answered(web::screen_cells());
}

}  // extern "C"
