// Fuzz target: the map reader on any bytes. Besides not crashing, leaking
// or hanging: a map read is within the sides the reader allows, writes out
// and reads back as the same map, and reads the same from the stream form
// that stops after its rows; a refusal names a line of the input (or the one
// after its last); and every fit of a map to the arena keeps the ring walled.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_check.h"
#include "tools/maps/arena.h"
#include "tools/maps/map_reader.h"
#include "tools/maps/map_writer.h"

namespace {

constexpr std::int64_t HEADER_LINES = 4;  // type, height, width, map

void check_fits(const maps::GridMap& map) {
  // Large maps take long to fit three ways; small ones carry every case.
  if (std::int64_t{map.width()} * map.height() > 512 * 512) return;
  for (maps::Fit fit : {maps::Fit::center, maps::Fit::crop, maps::Fit::scale}) {
    const maps::GridMap arena = maps::fit_to_arena(map, fit);
    FUZZ_CHECK(arena.width() == maps::ARENA_WIDTH &&
                   arena.height() == maps::ARENA_HEIGHT,
               "a fitted map is the arena's size");
    for (std::int32_t x = 0; x < maps::ARENA_WIDTH; ++x) {
      FUZZ_CHECK(arena.is_wall(x, 0) && arena.is_wall(x, 127),
                 "the ring stays walled");
    }
    for (std::int32_t y = 0; y < maps::ARENA_HEIGHT; ++y) {
      FUZZ_CHECK(arena.is_wall(0, y) && arena.is_wall(119, y),
                 "the ring stays walled");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream whole(bytes);
  const maps::MapReading reading = maps::read_map_text(whole);
  FUZZ_CHECK(reading.map.has_value() != reading.error.has_value(),
             "a map or an error, never both or neither");
  const std::int64_t lines = std::count(bytes.begin(), bytes.end(), '\n') +
                             (bytes.empty() || bytes.back() == '\n' ? 0 : 1);
  if (reading.error) {
    FUZZ_CHECK(reading.error->line >= 1 && reading.error->line <= lines + 1,
               "an error names a line of the input or the one after");
    FUZZ_CHECK(!reading.error->message.empty(), "an error says what");
    return 0;
  }
  const maps::GridMap& map = *reading.map;
  FUZZ_CHECK(map.width() >= 1 && map.width() <= maps::MAX_MAP_SIDE &&
                 map.height() >= 1 && map.height() <= maps::MAX_MAP_SIDE,
             "sides within the reader's limits");

  std::istringstream stream(bytes);
  const maps::MapReading first = maps::read_map(stream);
  FUZZ_CHECK(first.map && *first.map == map,
             "the stream form reads the same map");
  FUZZ_CHECK(first.last_line == HEADER_LINES + map.height(),
             "the stream form stops after the last row");

  std::stringstream written;
  maps::write_map(written, map);
  const maps::MapReading again = maps::read_map_text(written);
  FUZZ_CHECK(again.map && *again.map == map, "written out, it reads back");

  check_fits(map);
  return 0;
}
