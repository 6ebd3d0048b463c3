// Every file every program writes, tried as an adversary would: an existing
// file, --force, the output being an input (by its name, a hard link, a
// symbolic link), /dev/full, a file-size limit, a missing directory and a
// directory. Whenever the status is not 0 the target is byte for byte as it
// was; every failure names the file and the system's reason.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "recording/handrail_process.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string EARLIER = std::string("bytes no tool writes\0\n", 22);
const std::string RECORDING_HEADER =
    "# handrail session recorded in the window\n";

// A replay script with movement ticks and the arena on screen: it draws a
// wall, enters simulation mode and runs a hundred ticks.
const std::string SCRIPT =
    "mouse 30 40 1\npasses 1\nmouse 31 40 1\npasses 1\nmouse 31 40 0\n"
    "passes 1\nkey 0x3920\npasses 501\n";

struct Output {
  const char* name;
  std::string binary;
  // The arguments that write target, the run's input being input.
  std::function<std::vector<std::string>(const std::string& target,
                                         const std::string& input)>
      args;
  enum Input { script, map, none } input;
  bool window = false;  // runs until closed
};

void PrintTo(const Output& output, std::ostream* out) { *out << output.name; }

std::vector<Output> every_output() {
  const std::string inspect = HANDRAIL_INSPECT_BINARY;
  const std::string world = HANDRAIL_WORLD_BINARY;
  const std::string lab = HANDRAIL_LAB_BINARY;
  using Args = std::vector<std::string>;
  using S = const std::string&;
  return {
      {"record", "",
       [](S t, S i) {
         return Args{"--record", t, "--world", i};
       },
       Output::map, true},
      {"inspect_picture", inspect,
       [](S t, S i) {
         return Args{i, t};
       },
       Output::script},
      {"inspect_movie", inspect,
       [](S t, S i) {
         return Args{"--movie", t, i};
       },
       Output::script},
      {"inspect_timeline", inspect,
       [](S t, S i) {
         return Args{"--timeline", t, i};
       },
       Output::script},
      {"inspect_chart", inspect,
       [](S t, S i) {
         return Args{"--chart", t, i};
       },
       Output::script},
      {"world_script", world,
       [](S t, S i) {
         return Args{"script", i, "-o", t};
       },
       Output::map},
      {"world_maze", world,
       [](S t, S) {
         return Args{"maze", "--kind", "perfect", "--seed", "1", "-o", t};
       },
       Output::none},
      {"world_save", world,
       [](S t, S i) {
         return Args{"save", i, "-o", t};
       },
       Output::script},
      {"lab_session", lab,
       [](S t, S i) {
         return Args{"session", i, "30,20", "--ticks", "50", "-o", t};
       },
       Output::map},
  };
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whether the recording has begun at path: its first line is in place.
bool begun(const std::string& path) {
  std::string head(RECORDING_HEADER.size(), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return head == RECORDING_HEADER;
}

struct Finished {
  int status;
  std::string err;
};

class EveryOutput : public ::testing::TestWithParam<Output> {
 protected:
  std::string path(const std::string& name) const { return dir_ / name; }

  // The run's input, made afresh.
  std::string make_input() {
    const std::string input = path("input");
    fs::remove(input);
    if (GetParam().input == Output::map) {
      fs::copy_file(
          std::string(HANDRAIL_SOURCE_DIR) + "/examples/maps/perfect.map",
          input);
    } else {
      std::ofstream(input, std::ios::binary) << SCRIPT;
    }
    return input;
  }

  // Runs the program to write target. A window that has claimed its
  // recording runs until closed: it is closed (as SIGTERM closes it) once
  // the recording has begun or has been said to be lost.
  Finished run(const std::string& target, const std::string& input, bool force,
               std::optional<rlim_t> file_size_limit = {}) {
    const Output& output = GetParam();
    HandrailLaunch launch;
    launch.binary = output.binary;
    launch.args = output.args(target, input);
    if (force) launch.args.insert(launch.args.begin(), "--force");
    if ((output.binary == HANDRAIL_WORLD_BINARY ||
         output.binary == HANDRAIL_LAB_BINARY) &&
        force) {
      // handrail-world and handrail-lab take options after the command.
      launch.args.erase(launch.args.begin());
      launch.args.insert(launch.args.begin() + 1, "--force");
    }
    launch.out_file = path("stdout");
    launch.file_size_limit = file_size_limit;
    if (output.window) {
      launch.args.insert(launch.args.begin(), {"--speed", "0"});
      launch.environment = {"SDL_VIDEODRIVER=dummy"};
    }
    HandrailProcess process(launch);
    if (output.window) {
      process.wait_until([&] {
        return process.err().find("nothing could be recorded") !=
                   std::string::npos ||
               begun(target);
      });
      process.signal(SIGTERM);
    }
    const int status = process.wait_for_exit();
    return {status, process.err()};
  }

  test_support::ScratchDir dir_{"handrail_every_output"};
};

TEST_P(EveryOutput, IsWholeOrUntouchedAndSaysWhy) {
  const Output& output = GetParam();
  const std::string target = path("target");
  const auto fresh_target = [&] {
    fs::remove_all(target);
    std::ofstream(target, std::ios::binary) << EARLIER;
  };

  {
    SCOPED_TRACE("an existing file");
    fresh_target();
    const Finished run_ = run(target, make_input(), false);
    EXPECT_EQ(run_.status, 2) << run_.err;
    EXPECT_NE(run_.err.find("'" + target + "' exists; --force replaces it"),
              std::string::npos)
        << run_.err;
    EXPECT_EQ(read(target), EARLIER);
  }
  {
    SCOPED_TRACE("an existing file, with --force");
    fresh_target();
    const Finished run_ = run(target, make_input(), true);
    EXPECT_EQ(run_.status, 0) << run_.err;
    const std::string written = read(target);
    EXPECT_NE(written, EARLIER);
    EXPECT_GT(written.size(), 30u);
  }
  if (output.input != Output::none) {
    const std::string input = make_input();
    const std::string before = read(input);
    fs::create_hard_link(input, path("hard"));
    fs::create_symlink(input, path("soft"));
    for (const std::string& alias : {input, path("hard"), path("soft")}) {
      for (bool force : {false, true}) {
        SCOPED_TRACE("the input as " + alias + (force ? ", --force" : ""));
        const Finished run_ = run(alias, input, force);
        EXPECT_EQ(run_.status, 2) << run_.err;
        EXPECT_NE(run_.err.find("input"), std::string::npos) << run_.err;
        EXPECT_EQ(read(input), before);
      }
    }
    fs::remove(path("hard"));
    fs::remove(path("soft"));
  }
  {
    SCOPED_TRACE("/dev/full");
    const Finished run_ = run("/dev/full", make_input(), false);
    EXPECT_EQ(run_.status, 3) << run_.err;
    EXPECT_NE(
        run_.err.find("cannot write '/dev/full': No space left on device"),
        std::string::npos)
        << run_.err;
  }
  {
    SCOPED_TRACE("a file-size limit");
    fresh_target();
    const Finished run_ = run(target, make_input(), true, rlim_t{16});
    EXPECT_EQ(run_.status, 3) << run_.err;
    EXPECT_NE(run_.err.find("File too large"), std::string::npos) << run_.err;
    EXPECT_EQ(read(target), EARLIER);
  }
  {
    SCOPED_TRACE("a missing directory");
    const std::string nowhere = path("missing/target");
    const Finished run_ = run(nowhere, make_input(), true);
    EXPECT_EQ(run_.status, 3) << run_.err;
    EXPECT_NE(run_.err.find("cannot write '" + nowhere +
                            "': No such file or directory"),
              std::string::npos)
        << run_.err;
    EXPECT_FALSE(fs::exists(path("missing")));
  }
  {
    SCOPED_TRACE("a directory");
    fs::remove_all(target);
    fs::create_directory(target);
    std::ofstream(target + "/inside") << EARLIER;
    const Finished run_ = run(target, make_input(), true);
    EXPECT_EQ(run_.status, 3) << run_.err;
    EXPECT_NE(run_.err.find("cannot write '" + target + "': Is a directory"),
              std::string::npos)
        << run_.err;
    EXPECT_EQ(read(target + "/inside"), EARLIER);
    fs::remove_all(target);
  }
  // Nothing but what the cases made themselves is left beside the target.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "input" || name == "stdout") << name << " left";
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryOutput,
                         ::testing::ValuesIn(every_output()),
                         [](const auto& info) { return info.param.name; });

// Standard output is an output too: a program whose standard output is
// full says so, with the reason, and ends with status 3.
TEST(StandardOutput, FullIsAnOutputLostInEveryProgram) {
  test_support::ScratchDir dir("handrail_standard_output");
  const std::string script = dir / "script.txt";
  std::ofstream(script) << SCRIPT;
  const std::string timeline = dir / "timeline.csv";
  const struct {
    std::string binary;
    std::vector<std::string> args;
  } runs[] = {
      {"", {"--help"}},
      {"", {"--headless", script}},
      {HANDRAIL_INSPECT_BINARY, {"--help"}},
      {HANDRAIL_INSPECT_BINARY, {"--force", "--timeline", timeline, script}},
      {HANDRAIL_WORLD_BINARY, {"--help"}},
      {HANDRAIL_WORLD_BINARY, {"maze", "--kind", "spiral", "--seed", "1"}},
  };
  for (const auto& run : runs) {
    std::string shown = run.binary.empty() ? "handrail" : run.binary;
    for (const std::string& arg : run.args) shown += " " + arg;
    SCOPED_TRACE(shown);
    HandrailLaunch launch;
    launch.binary = run.binary;
    launch.args = run.args;
    launch.out_file = "/dev/full";
    HandrailProcess process(launch);
    EXPECT_EQ(process.wait_for_exit(), 3) << process.err();
    EXPECT_NE(process.err().find("No space left on device"), std::string::npos)
        << process.err();
  }
}

}  // namespace

namespace {

// A script that cannot be run is refused before any output is claimed:
// the outputs that were there stay as they were, even with --force.
TEST(BadInput, TouchesNoOutput) {
  test_support::ScratchDir dir("handrail_bad_input");
  const std::string bad = dir / "bad.txt";
  std::ofstream(bad) << "passes 1\njump\n";
  const std::vector<std::string> outputs = {dir / "keep.gif", dir / "keep.csv",
                                            dir / "keep.png"};
  for (const std::string& output : outputs) {
    std::ofstream(output, std::ios::binary) << EARLIER;
  }
  HandrailLaunch launch;
  launch.binary = HANDRAIL_INSPECT_BINARY;
  launch.args = {"--force",  "--movie", outputs[0], "--timeline",
                 outputs[1], bad,       outputs[2]};
  HandrailProcess process(launch);
  EXPECT_EQ(process.wait_for_exit(), 2) << process.err();
  EXPECT_EQ(process.err(), bad + ":2: unknown command 'jump'\n");
  for (const std::string& output : outputs) EXPECT_EQ(read(output), EARLIER);
}

}  // namespace

namespace {

// A file named for a format the tool does not write is refused before
// anything runs, whatever the case of its letters, and nothing is made
// under its name; a name with no suffix gets the tool's first format.
TEST(BadInput, AFileNamedForAnotherFormatIsRefused) {
  test_support::ScratchDir dir("handrail_other_format");
  const std::string script = dir / "script.txt";
  std::ofstream(script) << SCRIPT;
  const std::string map =
      std::string(HANDRAIL_SOURCE_DIR) + "/examples/maps/perfect.map";
  const std::string sweep = dir / "sweep.csv";
  std::ofstream(sweep) << "";
  const struct {
    const char* what;
    std::string binary;
    std::vector<std::string> args;
    std::string target;
    std::string message;
  } cases[] = {
      {"a movie as AVI",
       HANDRAIL_INSPECT_BINARY,
       {"--movie", dir / "film.avi", script},
       dir / "film.avi",
       "--movie '" + (dir / "film.avi") +
           "': the name must end in .gif, .mp4 or .webm"},
      {"a chart as JPEG",
       HANDRAIL_INSPECT_BINARY,
       {"--chart", dir / "chart.JPG", script},
       dir / "chart.JPG",
       "--chart '" + (dir / "chart.JPG") +
           "': the name must end in .png or .svg"},
      {"the picture as GIF",
       HANDRAIL_INSPECT_BINARY,
       {script, dir / "picture.gif"},
       dir / "picture.gif",
       "'" + (dir / "picture.gif") + "': the name must end in .png"},
      {"a heat map as SVG",
       HANDRAIL_LAB_BINARY,
       {"heatmap", map, sweep, "-o", dir / "heat.svg"},
       dir / "heat.svg",
       "-o '" + (dir / "heat.svg") + "': the name must end in .png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HandrailLaunch launch;
    launch.binary = c.binary;
    launch.args = c.args;
    HandrailProcess process(launch);
    EXPECT_EQ(process.wait_for_exit(), 2) << process.err();
    EXPECT_NE(process.err().find(c.message), std::string::npos)
        << process.err();
    EXPECT_FALSE(fs::exists(c.target));
  }
  // Either case of a known suffix, and no suffix at all, are written.
  for (const char* name : {"film.GIF", "film"}) {
    SCOPED_TRACE(name);
    HandrailLaunch launch;
    launch.binary = HANDRAIL_INSPECT_BINARY;
    launch.args = {"--movie", dir / name, script};
    HandrailProcess process(launch);
    EXPECT_EQ(process.wait_for_exit(), 0) << process.err();
    EXPECT_EQ(read(dir / name).substr(0, 6), "GIF89a");
  }
}

}  // namespace
