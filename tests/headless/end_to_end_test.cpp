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

  Outcome handrail_in(const std::string& prefix, const std::string& args) {
    const fs::path out = dir_ / "stdout";
    const fs::path err = dir_ / "stderr";
    const std::string command = prefix + "'" HANDRAIL_BINARY "' " + args +
                                " >'" + out.string() + "' 2>'" + err.string() +
                                "'";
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
  EXPECT_NE(run.err.find("it is a directory"), std::string::npos) << run.err;
}

TEST_F(HeadlessEndToEnd, AnswersHelpAndVersionAndNeedsADisplayForTheWindow) {
  Outcome run = handrail("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("--headless FILE"), std::string::npos);
  EXPECT_EQ(run.err, "");

  run = handrail("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "handrail " HANDRAIL_VERSION "\n");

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

}  // namespace
