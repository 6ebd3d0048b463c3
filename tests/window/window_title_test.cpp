// The window's title: the mode the window followed, the pace asked for and
// measured, paused or standing in the past, and the words for the person.
#include "frontends/window/window_title.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using inspector::Mode;
using window::TitleFacts;

// Sets just the three facts given and leaves the others at their defaults, so a case adds only
// what it is about. A measured pace of 0 leaves "running at" out of the title.
TitleFacts running(Mode mode, int rate, double measured) {
  TitleFacts facts;
  facts.mode = mode;
  facts.rate = rate;
  facts.measured = measured;
  return facts;
}

TEST(WindowTitle, SaysWhatTheProgramIsDoing) {
  // Standing still, the title drops both paces: neither the 300 nor the 299.6 appears. No tick is
  // set here, and none is named.
  TitleFacts paused = running(Mode::edit, 300, 299.6);
  paused.standing_still = true;
  TitleFacts paused_in_simulation = running(Mode::simulation, 300, 300);
  paused_in_simulation.standing_still = true;
  // With a tick set, the paused title names it: "paused at tick 156".
  paused_in_simulation.tick = 156;
  TitleFacts past = running(Mode::simulation, 300, 300);
  past.standing_still = true;
  // Needs standing_still as well for the "back in time at tick 42, paused" wording, which lists
  // other keys than a plain pause.
  past.in_past = true;
  past.tick = 42;
  // Both notices are set to pin their order: notice first, then brief_notice, after the pace.
  TitleFacts noticed = running(Mode::edit, 60, 0);
  noticed.notice = "recording stopped at pass 7";
  noticed.brief_notice = "screenshot saved as /tmp/a.png";
  TitleFacts counted = running(Mode::not_known, 300, 0);
  counted.passes = 1234;
  const struct {
    TitleFacts facts;
    std::string title;
  } cases[] = {
      {running(Mode::not_known, 300, 0), "handrail - 300 passes/s"},
      {running(Mode::simulation, 300, 300.4),
       "handrail - simulation mode - 300 passes/s, running at 300"},
      {running(Mode::edit, 0, 2'345'678),
       "handrail - edit mode - as fast as possible, running at 2.3M"},
      {running(Mode::edit, 0, 99'999),
       "handrail - edit mode - as fast as possible, running at 99999"},
      {running(Mode::ended, 300, 0), "handrail - ended - 300 passes/s"},
      {paused, "handrail - edit mode - paused (Pause or any key resumes)"},
      {paused_in_simulation,
       "handrail - simulation mode - paused at tick 156 (Pause or any key "
       "resumes)"},
      {past,
       "handrail - simulation mode - back in time at tick 42, paused "
       "(Ctrl+Alt+B back, Ctrl+Alt+N on, any key goes on from here)"},
      {noticed,
       "handrail - edit mode - 60 passes/s - recording stopped at pass 7 - "
       "screenshot saved as /tmp/a.png"},
      {counted, "handrail - 300 passes/s [pass 1234]"},
  };
  // Whole titles are compared, so a change of wording or punctuation fails here. The numbers pin
  // the rounding: 300.4 reads 300, 99,999 stays in full, 2,345,678 becomes 2.3M.
  for (const auto& c : cases) EXPECT_EQ(window::window_title(c.facts), c.title);
}

}  // namespace
