// A tool's memory does not grow with the session: handrail-inspect makes a
// movie of a session of 10^8 passes (600,000 movement ticks among them)
// under an address-space limit, as ulimit -v sets, that a row kept for
// every tick would overrun many times.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "recording/handrail_process.h"
#include "support/scratch_dir.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ASAN = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UNDER_ASAN = true;
#else
constexpr bool UNDER_ASAN = false;
#endif
#else
constexpr bool UNDER_ASAN = false;
#endif

// The movie libraries (FFmpeg's, with what they load) map about 190 MiB of
// address space before any work; a session whose ticks were all kept would
// need over a gigabyte more at this length.
constexpr rlim_t MEMORY_LIMIT = rlim_t{256} << 20;

TEST(BoundedMemory, AMovieOfAHundredMillionPassesFitsASmallLimit) {
  if (UNDER_ASAN) {
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any "
                    "limit that means something";
  }
  test_support::ScratchDir dir("handrail_bounded_memory");
  const std::string script = dir / "long.txt";
  // Simulation mode for 3,000,000 passes (agents standing still, so each
  // tick is cheap), then edit mode idle for the rest.
  std::ofstream(script) << "key 0x3920\npasses 3000000\n"
                           "key 0x3920\npasses 97000000\n";
  HandrailLaunch launch;
  launch.binary = HANDRAIL_INSPECT_BINARY;
  launch.args = {"--movie", dir / "long.gif", script};
  launch.out_file = dir / "stdout";
  launch.memory_limit = MEMORY_LIMIT;
  HandrailProcess inspect(launch);
  EXPECT_EQ(inspect.wait_for_exit(), 0) << inspect.err();
  std::ifstream out(dir / "stdout");
  std::string said;
  std::getline(out, said);
  EXPECT_EQ(said, dir / "long.gif" + std::string(": 1 frames, 599999 ticks"));
}

}  // namespace
