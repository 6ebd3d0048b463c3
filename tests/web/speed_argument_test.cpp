// ?speed= read strictly, with the range shown when it is not a pace.
#include "frontends/web/speed_argument.h"

#include <gtest/gtest.h>

#include <string>

#include "frontends/input/pacing.h"

namespace {

// The option and its value go in as separate arguments, after the program's name, so argc is 3.
web::SpeedChoice choose(const char* value) {
  const char* argv[] = {"handrail", "--speed", value};
  return web::speed_from_arguments(3, argv);
}

// Leading zeros stay decimal: "0060" is 60, where an octal reading would give 48. Zero is a valid
// pace, not a missing one.
TEST(SpeedArgument, TakesEveryPaceTheWindowTakes) {
  const struct {
    const char* given;
    int pace;
  } cases[] = {{"0", 0},
               {"1", 1},
               {"300", 300},
               {"0060", 60},
               {"2147483647", input::FASTEST_PASSES_PER_SECOND}};
  for (const auto& c : cases) {
    const web::SpeedChoice choice = choose(c.given);
    EXPECT_EQ(choice.passes_per_second, c.pace) << c.given;
    EXPECT_EQ(choice.problem, "") << c.given;
  }
}

// The whole value must be digits, so the 1 of "1e9" does not count. 2147483648 is one past the
// top, and the twenty nines overflow even 64 bits.
TEST(SpeedArgument, ShowsAnythingElseWithTheRangeAndRunsAtTheDefault) {
  for (const char* bad :
       {"-1", "abc", "1e9", "2147483648", "99999999999999999999", "", " 5",
        "5 ", "+5", "0x10", "3.5"}) {
    const web::SpeedChoice choice = choose(bad);
    EXPECT_EQ(choice.passes_per_second, input::DEFAULT_PASSES_PER_SECOND)
        << bad;
    // Searching back from position 0 can match only at the start, so 0 means the message begins
    // this way.
    EXPECT_EQ(choice.problem.rfind(std::string("speed=") + bad + " is not", 0),
              0u)
        << choice.problem;
    EXPECT_NE(choice.problem.find("from 0 (as fast as possible) to "
                                  "2147483647. Running at 300"),
              std::string::npos)
        << choice.problem;
  }
}

TEST(SpeedArgument, ShowsALongOrStrangeValueShortAndPrintable) {
  // These digits are far out of range too; the message keeps the first 40 and marks the cut with
  // dots.
  const std::string long_value(500, '7');
  const web::SpeedChoice long_choice = choose(long_value.c_str());
  EXPECT_EQ(long_choice.problem.rfind(
                "speed=" + std::string(40, '7') + "... is not", 0),
            0u)
      << long_choice.problem;
  // Replacement goes byte by byte: the escape byte becomes one question mark and the two-byte
  // letter becomes two, while "[2J" is printable and stays.
  const web::SpeedChoice strange = choose("1\x1b[2J\xc3\xa9");
  EXPECT_EQ(strange.problem.rfind("speed=1?[2J?? is not", 0), 0u)
      << strange.problem;
}

// Absence differs from an empty value, which is reported as a problem.
TEST(SpeedArgument, NoneGivenIsTheDefaultWithoutAProblem) {
  const char* argv[] = {"handrail"};
  const web::SpeedChoice choice = web::speed_from_arguments(1, argv);
  EXPECT_EQ(choice.passes_per_second, input::DEFAULT_PASSES_PER_SECOND);
  EXPECT_EQ(choice.problem, "");
}

}  // namespace
