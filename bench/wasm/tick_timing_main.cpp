// The shipped tick of layout files timed the same way natively and in the
// browser's WebAssembly build, so that the two can be compared: three
// warm-up ticks, then the median of TIMES ticks, the world put back before
// each. Natively: handrail_tick_timing FILE... prints "NAME MICROSECONDS"
// a line; in the browser the page calls tick_timing_of_layout_text.
#include <cstdio>
#include <sstream>
#include <string>

#include "bench/search/tick_timing.h"
#include "fixtures/layouts/layout_file.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#define EXPORTED EMSCRIPTEN_KEEPALIVE
#else
#define EXPORTED
#endif

namespace {

constexpr std::int32_t WARM_UP_TICKS = 3;
constexpr std::int32_t TIMES = 41;

double median_tick_us(const bench::Layout& layout) {
  return bench::time_layout_tick(layout, WARM_UP_TICKS, TIMES, false)
      .shipped_median_us;
}

}  // namespace

// The median tick of the layout in text, in microseconds; -1 after printing
// why when the text is no layout.
extern "C" EXPORTED double tick_timing_of_layout_text(const char* name,
                                                      const char* text) {
  std::istringstream in(text);
  std::string error;
  const auto layout = bench::read_layout(in, name, error);
  if (!layout) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return -1;
  }
  return median_tick_us(*layout);
}

#ifndef __EMSCRIPTEN__
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: handrail_tick_timing LAYOUT_FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::string error;
    const auto layout = bench::load_layout_file(argv[i], error);
    if (!layout) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("%s %.2f\n", argv[i], median_tick_us(*layout));
    std::fflush(stdout);
  }
  return 0;
}
#endif
