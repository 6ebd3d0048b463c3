// The built handrail program, run as a user runs it: exit statuses, where
// output goes, and the options that answer without running anything.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/version.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class HeadlessEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("handrail_end_to_end_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream{path, std::ios::binary} << text;
    return path.string();
  }

  // Runs handrail with the arguments, already quoted for the shell.
  Outcome handrail(const std::string& args) { return handrail_in("", args); }

  // stdout_to, when given, is where standard output goes instead, as the
  // shell writes it: ">/dev/full", ">&-".
  Outcome handrail_in(const std::string& prefix, const std::string& args,
                      const std::string& stdout_to = "") {
    const fs::path out = dir_ / "stdout";
    const fs::path err = dir_ / "stderr";
    const std::string command =
        prefix + "'" HANDRAIL_BINARY "' " + args + " " +
        (stdout_to.empty() ? ">'" + out.string() + "'" : stdout_to) + " 2>'" +
        err.string() + "'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    return {WEXITSTATUS(raw), slurp(out), slurp(err)};
  }

  // The same with no display to open a window on.
  Outcome handrail_without_display(const std::string& args) {
    return handrail_in("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
                       args);
  }

  static std::string quote(const std::string& path) { return "'" + path + "'"; }

  const fs::path& dir_path() const { return dir_; }

 private:
  static std::string slurp(const fs::path& path) {
    std::ifstream in{path, std::ios::binary};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

const std::string ENDED_AFTER_ONE =
    "ended video=03 cursor=-1 pointer=160,100 passes=1\n";

TEST_F(HeadlessEndToEnd, RunsScriptsFromFilesAndStandardInput) {
  const std::string good = write("good.txt", "status\r\n");
  const std::string expected =
      "status video=13 cursor=0 pointer=118,100 passes=0\n" + ENDED_AFTER_ONE;

  Outcome run = handrail("--headless " + quote(good));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");

  run = handrail("--headless - <" + quote(good));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected);

  const std::string late = write("late.txt", "key 0x011B\npasses 1\nagents\n");
  run = handrail("--headless " + quote(late));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, ENDED_AFTER_ONE);
  EXPECT_EQ(run.err, late + ":3: the program has already ended\n");

  run = handrail("--headless - <" + quote(late));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "<stdin>:3: the program has already ended\n");
}

TEST_F(HeadlessEndToEnd, BadScriptsAndFilesRunNothing) {
  const std::string bad = write("bad.txt", "status\njump\n");
  Outcome run = handrail("--headless " + quote(bad));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, bad + ":2: unknown command 'jump'\n");

  const std::string missing = write("x", "") + ".missing";  // beside x
  run = handrail("--headless " + quote(missing));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("'" + missing + "'"), std::string::npos) << run.err;

  run = handrail("--headless " + quote(fs::path(missing).parent_path()));
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("Is a directory"), std::string::npos) << run.err;
}

TEST_F(HeadlessEndToEnd, AnswersHelpAndVersionAndNeedsADisplayForTheWindow) {
  Outcome run = handrail("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("--headless FILE"), std::string::npos);
  EXPECT_EQ(run.err, "");

  run = handrail("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "handrail " + std::string(app::version_text()) + "\n");
  EXPECT_TRUE(run.out.starts_with("handrail " HANDRAIL_VERSION)) << run.out;

  // With no display the window modes say so before anything runs.
  const std::string script = quote(write("s.txt", "passes 3\n"));
  const std::string recording = quote((dir_path() / "rec.txt").string());
  for (const std::string& args :
       {std::string(), "--play " + script, "--record " + recording,
        std::string("--fullscreen"), std::string("--speed 10 --scale 2")}) {
    run = handrail_without_display(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << args;
  }

  for (const char* args : {"--bogus", "--headless", "--scale 0 --headless x"}) {
    run = handrail(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_NE(run.err.find("handrail --help"), std::string::npos) << args;
  }
}

// Each fault the way a person meets it on the command line: the status it
// ends with and what it says. None opens a window (there is no display):
// everything here is refused or fails before one would open.
struct Fault {
  std::string args;  // for the shell, quoted
  int status;
  std::string message;  // the whole of standard error
  std::string stdout_to = "";
};

TEST_F(HeadlessEndToEnd, EveryFaultEndsWithItsStatusAndSaysWhat) {
  const std::string good = quote(write("good.txt", "status\npasses 2\n"));
  const std::string dir = quote(dir_path().string());
  const std::string try_help = "\nTry 'handrail --help' for the options.\n";
  const std::string lost_output =
      "handrail: cannot write standard output: No space left on device\n";
  const std::vector<Fault> faults = {
      // Output that cannot be written.
      {"--headless " + good, 3, lost_output, ">/dev/full"},
      {"--headless - <" + good, 3, lost_output, ">/dev/full"},
      {"--help", 3, lost_output, ">/dev/full"},
      {"--version", 3, lost_output, ">/dev/full"},
      {"--headless " + good, 3,
       "handrail: cannot write standard output: Bad file descriptor\n", ">&-"},
      // A script refused: its own status, whatever standard output is.
      {"--headless " + quote(write("bad.txt", "jump\n")), 2,
       (dir_path() / "bad.txt").string() + ":1: unknown command 'jump'\n",
       ">/dev/full"},
      // Input that cannot be read, refused alike by both readers.
      {"--headless - <&-", 2,
       "<stdin>: reading failed after line 0: Bad file descriptor\n"},
      {"--play - <&-", 2,
       "<stdin>: reading failed after line 0: Bad file descriptor\n"},
      {"--headless - <" + dir, 2,
       "<stdin>: reading failed after line 0: Is a directory\n"},
      {"--play - <" + dir, 2,
       "<stdin>: reading failed after line 0: Is a directory\n"},
      {"--headless /proc/self/mem", 2,
       "/proc/self/mem: reading failed after line 0: Input/output error\n"},
      {"--play /proc/self/mem", 2,
       "/proc/self/mem: reading failed after line 0: Input/output error\n"},
      {"--play " + dir, 2,
       "handrail: cannot read '" + dir_path().string() + "': Is a directory\n"},
      {"--headless /dev/zero", 2,
       "/dev/zero:1: line is longer than 4096 characters\n"},
      {"--play /dev/zero", 2,
       "/dev/zero:1: line is longer than 4096 characters\n"},
      // Empty paths (an unset shell variable) and odd ones.
      {"--headless ''", 2,
       "handrail: --headless needs a FILE, got ''" + try_help},
      {"--play ''", 2, "handrail: --play needs a FILE, got ''" + try_help},
      {"--record ''", 2, "handrail: --record needs a FILE, got ''" + try_help},
      {"--record " + dir, 3,
       "handrail: cannot write '" + dir_path().string() +
           "': Is a directory\n"},
      {"--record " + quote((dir_path() / "no" / "r.txt").string()), 3,
       "handrail: cannot write '" + (dir_path() / "no" / "r.txt").string() +
           "': No such file or directory\n"},
      {"--force", 2, "handrail: --force is for --record only" + try_help},
      {"--headless " + good + " --force", 2,
       "handrail: --force is for --record only" + try_help},
      {"--force --play " + good, 2,
       "handrail: --force is for --record only" + try_help},
      {"--record r --force --force", 2,
       "handrail: --force given twice" + try_help},
  };
  for (const Fault& fault : faults) {
    const Outcome run =
        handrail_in("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
                    fault.args, fault.stdout_to);
    EXPECT_EQ(run.status, fault.status) << fault.args;
    EXPECT_EQ(run.err, fault.message) << fault.args;
  }
}

TEST_F(HeadlessEndToEnd, AnExistingRecordingIsRefusedAndKeptByteForByte) {
  const std::string earlier = "passes 7\nkey 0x011B\n# not mine to lose";
  const std::string file = write("earlier.txt", earlier);
  const Outcome run = handrail_without_display("--record " + quote(file));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "handrail: '" + file + "' exists; --force replaces it\n");
  std::ifstream in(file, std::ios::binary);
  std::ostringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), earlier);
  // Nothing is left beside it either.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_path()),
                          fs::directory_iterator()),
            3);  // earlier.txt and the standard output and error files
}

// Every option with a value missing, empty, bad, given twice or in conflict
// with another, each run as a person would: a refusal that names the
// option and points to --help, nothing on standard output, no window, and
// no file made (a recording least of all).
TEST_F(HeadlessEndToEnd, EveryOptionMisusedIsRefusedBeforeAnythingHappens) {
  const std::string script = quote(write("s.txt", "passes 1\n"));
  const std::string record = quote((dir_path() / "r.txt").string());
  struct Misuse {
    std::string option;
    std::vector<std::string> uses;  // the rest of the command line
  };
  const std::vector<Misuse> misuses = {
      {"--headless",
       {"", "''", script + " --headless " + script,
        script + " --play " + script, script + " --record " + record}},
      {"--play",
       {"", "''", script + " --play " + script,
        script + " --headless " + script, script + " --record " + record}},
      {"--record",
       {"", "''", record + " --record " + record, record + " --play " + script,
        record + " --headless " + script}},
      {"--speed",
       {"", "''", "x", "-1", "1.5", "0x10", "2147483648", "1 --speed 2",
        "1 --headless " + script}},
      {"--scale",
       {"", "''", "0", "17", "two", "2 --scale 2", "2 --headless " + script}},
      {"--fullscreen", {"--fullscreen", "--headless " + script}},
      {"--nearest", {"--nearest", "--headless " + script}},
      {"--square-pixels", {"--square-pixels", "--headless " + script}},
      {"--force",
       {"", "--force --record " + record, "--play " + script,
        "--headless " + script}},
  };
  for (const Misuse& misuse : misuses) {
    for (const std::string& use : misuse.uses) {
      const std::string args = misuse.option + " " + use;
      const Outcome run = handrail_without_display(args);
      EXPECT_EQ(run.status, 2) << args;
      EXPECT_EQ(run.out, "") << args;
      EXPECT_TRUE(run.err.starts_with("handrail: ")) << args << ": " << run.err;
      EXPECT_NE(run.err.find(misuse.option), std::string::npos)
          << args << ": " << run.err;
      EXPECT_TRUE(
          run.err.ends_with("\nTry 'handrail --help' for the options.\n"))
          << args << ": " << run.err;
      EXPECT_FALSE(fs::exists(dir_path() / "r.txt")) << args;
    }
  }
}

// Endless input is refused as soon as it is known to be bad, in bounded
// memory: a reader that read it all first would hit the limit.
TEST_F(HeadlessEndToEnd, EndlessInputIsRefusedInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;  // the sanitizer's shadow memory needs no limit
#else
  const std::string limit = "ulimit -v 200000; ";  // 200 MB of address space
#endif
  for (const char* mode : {"--headless", "--play"}) {
    const Outcome run =
        handrail_in(limit + "env -u DISPLAY -u WAYLAND_DISPLAY ",
                    std::string(mode) + " /dev/zero");
    EXPECT_EQ(run.status, 2) << mode;
    EXPECT_EQ(run.err, "/dev/zero:1: line is longer than 4096 characters\n")
        << mode;
  }
}

}  // namespace
