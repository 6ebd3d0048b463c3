// The session's timeline and movie against the program's own dumps: the
// counts of every tick against the agent table dumped at the same check,
// and the movie's frames against the screen dump.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/inspector/session_tracker.h"
#include "frontends/inspector/timeline.h"
#include "pc/front_end.h"
#include "shell/world_state.h"
#include "tools/figures/session_movie.h"
#include "tools/replay/runner.h"

namespace {

using inspector::TimelineRow;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The script with every pass of its first `budget` passes followed by an
// agents dump, and its own dumps left out: so every check from the second
// on prints the table as the observer at that check sees it.
std::string dump_every_pass(const std::string& script, int budget) {
  std::istringstream in(script);
  std::string out;
  std::string line;
  while (budget > 0 && std::getline(in, line)) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    words >> word;
    if (word == "passes") {
      long count = 0;
      words >> count;
      for (long i = 0; i < count && budget > 0; ++i, --budget) {
        out += "passes 1\nagents\n";
      }
    } else if (word == "mouse" || word == "key") {
      out += line + "\n";
    }
  }
  return out;
}

// The agent tables in the dumps, in order.
std::vector<std::vector<harness::Agent>> agent_dumps(const std::string& out) {
  std::vector<std::vector<harness::Agent>> dumps;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line != "agents") continue;
    std::vector<harness::Agent> table(handrail::AGENT_COUNT + 1);
    for (int i = 1; i <= handrail::AGENT_COUNT; ++i) {
      std::getline(in, line);
      std::istringstream fields(line);
      int id = 0;
      harness::Agent& a = table[static_cast<std::size_t>(i)];
      fields >> id >> a.x >> a.y >> a.leg_x >> a.leg_y >> a.goal_x >>
          a.goal_y >> a.wall_x >> a.wall_y >> a.heading >> a.follow >>
          a.leg_steps;
    }
    dumps.push_back(table);
  }
  return dumps;
}

struct TimelineCase {
  const char* script;
  int click_x, click_y;  // the one goal the script sends everyone to
};

class TimelineAgainstDumps : public ::testing::TestWithParam<TimelineCase> {};

// For every tick: the counts of the states are those of the dumped table;
// those at rest split into the one on the click's cell and those that gave
// up, who rest anywhere else once the click has sent everyone.
TEST_P(TimelineAgainstDumps, EveryTickCountsTheDumpedTable) {
  const std::string script = dump_every_pass(
      read_file(std::string(HANDRAIL_SOURCE_DIR) + "/" + GetParam().script),
      3000);
  inspector::SessionTracker tracker;
  std::vector<std::pair<std::int64_t, TimelineRow>> rows;  // by check
  std::int64_t check = 0;
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  replay::run_script(in, "s.txt", out, err, [&] {
    ++check;
    tracker.at_check();
    if (tracker.last_pass_ticked()) rows.push_back({check, tracker.last_row()});
  });
  const auto dumps = agent_dumps(out.str());
  ASSERT_GT(rows.size(), 100u);
  bool sent = false;
  for (const auto& [at, row] : rows) {
    SCOPED_TRACE(testing::Message() << "tick " << row.tick);
    ASSERT_LT(static_cast<std::size_t>(at - 2), dumps.size());
    const auto& table = dumps[static_cast<std::size_t>(at - 2)];
    int at_rest = 0, on_click = 0, on_leg = 0, left = 0, right = 0;
    for (int id = 1; id <= handrail::AGENT_COUNT; ++id) {
      const harness::Agent& a = table[static_cast<std::size_t>(id)];
      const bool resting = a.x == a.goal_x && a.y == a.goal_y;
      if (!resting && a.goal_x == GetParam().click_x &&
          a.goal_y == GetParam().click_y) {
        sent = true;
      }
      if (resting) {
        ++at_rest;
        on_click += a.x == GetParam().click_x && a.y == GetParam().click_y;
      } else if (a.follow == handrail::FOLLOW_LEFT) {
        ++left;
      } else if (a.follow == handrail::FOLLOW_RIGHT) {
        ++right;
      } else {
        ++on_leg;
      }
    }
    EXPECT_EQ(row.at_goal + row.gave_up, at_rest);
    EXPECT_EQ(row.on_leg + row.no_route, on_leg);
    EXPECT_EQ(row.following_left, left);
    EXPECT_EQ(row.following_right, right);
    EXPECT_EQ(row.passes, at - 1);
    if (sent) {
      EXPECT_EQ(row.gave_up, at_rest - on_click);
    } else {
      EXPECT_EQ(row.gave_up, 0);
    }
  }
  EXPECT_TRUE(sent);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, TimelineAgainstDumps,
    ::testing::Values(TimelineCase{"docs/scripts/give-up.txt", 58, 62},
                      TimelineCase{"docs/scripts/tie-goes-right.txt", 87, 55},
                      TimelineCase{"docs/scripts/closed-outline.txt", 55, 58}));

TEST(TimelineCsv, HeaderAndRows) {
  std::ostringstream csv;
  inspector::write_timeline_header(csv);
  TimelineRow row{.tick = 3,
                  .passes = 146,
                  .goal_changed = true,
                  .at_goal = 1,
                  .gave_up = 2,
                  .on_leg = 90,
                  .following_left = 1,
                  .following_right = 2,
                  .no_route = 4,
                  .reachable_missed = 3,
                  .tick_ms = {}};
  inspector::write_timeline_row(csv, row);
  row.tick_ms = 0.25;
  row.goal_changed = false;
  inspector::write_timeline_row(csv, row);
  EXPECT_EQ(csv.str(),
            "tick,passes,goal_changed,at_goal,gave_up,on_leg,no_route,"
            "following_left,following_right,reachable_missed,tick_ms\n"
            "3,146,1,1,2,90,4,1,2,3,\n"
            "3,146,0,1,2,90,4,1,2,3,0.250\n");
}

// A decoded GIF, every frame laid over the ones before it.
struct DecodedMovie {
  int width = 0;
  int height = 0;
  std::vector<int> delays;  // hundredths, a frame
  std::vector<inspector::RgbImage> pictures;
};

// Reads the GIF's bytes from an istringstream.
int read_bytes(GifFileType* gif, GifByteType* to, int size) {
  auto* in = static_cast<std::istringstream*>(gif->UserData);
  in->read(reinterpret_cast<char*>(to), size);
  return static_cast<int>(in->gcount());
}

DecodedMovie decode(const std::string& bytes) {
  DecodedMovie movie;
  int error = 0;
  std::istringstream in(bytes);
  GifFileType* gif = DGifOpen(&in, read_bytes, &error);
  if (!gif || DGifSlurp(gif) == GIF_ERROR) {
    ADD_FAILURE() << "cannot read the movie";
    return movie;
  }
  movie.width = gif->SWidth;
  movie.height = gif->SHeight;
  inspector::RgbImage canvas(movie.width, movie.height);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    movie.delays.push_back(control.DelayTime);
    const ColorMapObject* map =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == control.TransparentColor) continue;
        const GifColorType c = map->Colors[index];
        canvas.set(d.Left + x, d.Top + y, {c.Red, c.Green, c.Blue});
      }
    }
    movie.pictures.push_back(canvas);
  }
  DGifCloseFile(gif, &error);
  return movie;
}

struct MovieRun {
  DecodedMovie movie;
  std::string out;  // the run's dumps
  std::int64_t ticks = 0;
};

MovieRun make_movie(const std::string& script, const figures::MovieLook& look) {
  std::ostringstream gif;
  MovieRun run;
  inspector::SessionTracker tracker;
  figures::SessionMovie movie;
  std::string error;
  EXPECT_TRUE(movie.open(gif, -1, "session.gif", look, error)) << error;
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  replay::run_script(in, "s.txt", out, err, [&] {
    tracker.at_check();
    run.ticks += tracker.last_pass_ticked();
    if (pc::video_mode() == pc::VIDEO_MODE_GRAPHICS) movie.at_check(tracker);
  });
  EXPECT_TRUE(movie.finish(error)) << error;
  run.movie = decode(gif.str());
  run.out = out.str();
  return run;
}

// Agents sent across an open arena move in every tick, so every frame
// differs: ten ticks a frame at 100 passes a second is half a second. The
// space takes the first pass; the 200 passes after it are 40 ticks.
TEST(SessionMovie, FramesSizeAndDelayAsAsked) {
  figures::MovieLook look;
  look.scale = 3;
  look.every = 10;
  look.speed = 100;
  const MovieRun run = make_movie(
      "key 0x3920\npasses 1\nmouse 5 5 1\npasses 1\nmouse 5 5 0\n"
      "passes 199\n",
      look);
  EXPECT_EQ(run.ticks, 40);
  EXPECT_EQ(run.movie.width, 360);
  EXPECT_EQ(run.movie.height, 461);  // 128 x 3 x 6 / 5, rounded
  EXPECT_EQ(run.movie.delays, std::vector<int>(4, 50));
}

// A session whose agents stand still shows one picture the whole time:
// after the stop on entering simulation mode, 100 ticks at 300 passes a
// second are one frame of 500 / 300 s.
TEST(SessionMovie, IdenticalTicksAreOneFrame) {
  figures::MovieLook look;
  const MovieRun run = make_movie("key 0x3920\npasses 501\n", look);
  EXPECT_EQ(run.ticks, 100);
  EXPECT_EQ(run.movie.delays, std::vector<int>{167});
}

// The last frame is the screen dump's arena, every pixel of it through the
// nearest cell of the 4:3 frame.
TEST(SessionMovie, TheLastFrameIsTheScreenDumpsArena) {
  figures::MovieLook look;
  look.scale = 2;
  const MovieRun run = make_movie(read_file(std::string(HANDRAIL_SOURCE_DIR) +
                                            "/examples/walls-and-agents.txt") +
                                      "screen\n",
                                  look);
  ASSERT_FALSE(run.movie.pictures.empty());
  const inspector::RgbImage& last = run.movie.pictures.back();
  const std::size_t at = run.out.rfind("screen\n");
  ASSERT_NE(at, std::string::npos);
  std::vector<std::string> lines;
  std::istringstream dump(run.out.substr(at + 7));
  for (std::string line; lines.size() < 200 && std::getline(dump, line);) {
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 200u);
  const auto& palette = pc::default_palette();
  for (int y = 0; y < last.height(); ++y) {
    for (int x = 0; x < last.width(); ++x) {
      const int cell_x = x * handrail::ARENA_WIDTH / last.width();
      const int cell_y = y * handrail::ARENA_HEIGHT / last.height();
      const char c = lines[static_cast<std::size_t>(cell_y)]
                          [static_cast<std::size_t>(cell_x)];
      ASSERT_NE(c, '+');
      const int index = c <= '9' ? c - '0' : c - 'a' + 10;
      const pc::Rgb6 entry = palette[static_cast<std::size_t>(index)];
      const inspector::Rgb expected{
          pc::to_8_bit(entry.r), pc::to_8_bit(entry.g), pc::to_8_bit(entry.b)};
      ASSERT_EQ(last.at(x, y), expected) << "pixel " << x << "," << y;
    }
  }
}

}  // namespace

namespace {

// The program's dumps are the same, byte for byte, when the whole
// inspector watches the run: the tracker, every agent's race worked out
// again after every tick, the timeline and the movie with its layers.
TEST(InspectorWatching, LeavesEveryDumpAsItWas) {
  const std::string script =
      dump_every_pass(read_file(std::string(HANDRAIL_SOURCE_DIR) +
                                "/examples/walls-and-agents.txt"),
                      1500) +
      "screen\nstatus\n";
  const auto run = [&](bool watched) {
    inspector::SessionTracker tracker;
    figures::SessionMovie movie;
    figures::MovieLook look;
    look.layers = inspector::Layers{};
    look.agent = 7;
    std::string error;
    std::ostringstream gif;
    if (watched) {
      EXPECT_TRUE(movie.open(gif, -1, "session.gif", look, error)) << error;
    }
    std::int64_t races = 0;
    std::istringstream in(script);
    std::ostringstream out;
    std::ostringstream err;
    const int status = replay::run_script(in, "s.txt", out, err, [&] {
      if (!watched) return;
      tracker.at_check();
      if (tracker.last_pass_ticked()) {
        for (std::int32_t id = 1; id <= handrail::AGENT_COUNT; ++id) {
          races += tracker.race_of(id).has_value();
        }
        std::ostringstream csv;
        inspector::write_timeline_row(csv, tracker.last_row());
      }
      if (pc::video_mode() == pc::VIDEO_MODE_GRAPHICS) movie.at_check(tracker);
    });
    if (watched) {
      EXPECT_TRUE(movie.finish(error)) << error;
      EXPECT_GT(races, 0);
    }
    return std::to_string(status) + "\n" + out.str() + err.str();
  };
  const std::string alone = run(false);
  const std::string watched = run(true);
  ASSERT_GT(alone.size(), 100000u);
  EXPECT_TRUE(alone == watched) << "the dumps differ";
}

}  // namespace
