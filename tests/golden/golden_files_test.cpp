// The comparison that the golden replays report with: it must notice every
// kind of difference and point at the first one.
#include "golden/golden_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using golden::first_difference;
using golden::ReplayOutput;

// Compares one stored result with variations of it, each changing one thing, and checks the whole
// wording of the difference. The wording carries the line number, the byte offset and both lines,
// so a slip in any of these fails the test.
struct DifferenceCase {
  const char* what;
  ReplayOutput actual;
  const char* expected_words;  // "" for no difference
};

TEST(GoldenFirstDifference, NamesTheFirstDifferingStreamAndLine) {
  const ReplayOutput stored{0, "agents\n1 2 3\nended\n", ""};
  // Line numbers count from 1 and bytes from 0. The stored lines take 7, 6 and 6 bytes: the
  // changed digit is at 7 + 4 = 11, the text cut after two lines ends at 13, and the full text
  // ends at 19, where a fourth, empty line begins.
  const DifferenceCase cases[] = {
      {"identical", stored, ""},
      {"another status", {1, stored.out, ""}, "exit status: expected 0, got 1"},
      {"a changed line",
       {0, "agents\n1 2 4\nended\n", ""},
       "standard output differs at line 2 (byte 11)\n"
       "  expected: 1 2 3\n  actual:   1 2 4"},
      {"output cut short",
       {0, "agents\n1 2 3\n", ""},
       "standard output differs at line 3 (byte 13)\n"
       "  expected: ended\n  actual:   "},
      {"output running on",
       {0, stored.out + "status\n", ""},
       "standard output differs at line 4 (byte 19)\n"
       "  expected: \n  actual:   status"},
      {"a word on standard error",
       {0, stored.out, "x.txt:3: bad\n"},
       "standard error differs at line 1 (byte 0)\n"
       "  expected: \n  actual:   x.txt:3: bad"},
  };
  for (const DifferenceCase& c : cases) {
    EXPECT_EQ(first_difference(stored, c.actual), c.expected_words) << c.what;
  }
}

}  // namespace
