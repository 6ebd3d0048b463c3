// The one file writer: a file is whole or as it was, an existing file needs
// replacing asked for, an input is never an output whatever its name, and
// every failure says which file and why.
#include "tools/files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/scratch_dir.h"
#include "tools/files/input_file.h"

namespace {

namespace fs = std::filesystem;
using files::Fault;
using files::OutputFile;
using files::OutputRules;

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class OutputFileTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return dir_ / name; }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(
        fs::directory_iterator(dir_.path()), fs::directory_iterator()));
  }
  std::unique_ptr<OutputFile> claim(const std::string& target,
                                    const OutputRules& rules) {
    error_.clear();
    fault_ = Fault::none;
    return OutputFile::claim(target, rules, error_, fault_);
  }

  test_support::ScratchDir dir_{"handrail_output_file"};
  std::string error_;
  Fault fault_ = Fault::none;
};

TEST_F(OutputFileTest, TheFileAppearsOnlyWhenCommittedAndNothingIsLeftBeside) {
  const std::string target = path("out.txt");
  {
    auto out = claim(target, {});
    ASSERT_NE(out, nullptr) << error_;
    out->stream() << "first line\nno line end";
    out->stream().flush();
    EXPECT_FALSE(fs::exists(target)) << "in place before it was whole";
  }
  EXPECT_EQ(entries(), 0u) << "a file not committed was left";

  auto out = claim(target, {});
  ASSERT_NE(out, nullptr) << error_;
  out->stream() << "first line\nno line end";
  ASSERT_TRUE(out->commit(error_)) << error_;
  EXPECT_EQ(read(target), "first line\nno line end");
  out.reset();
  EXPECT_EQ(entries(), 1u);
}

TEST_F(OutputFileTest, AnExistingFileIsKeptUnlessReplacingIsAsked) {
  const std::string target = path("out.txt");
  std::ofstream(target) << "earlier";
  EXPECT_EQ(claim(target, {}), nullptr);
  EXPECT_EQ(fault_, Fault::refused);
  EXPECT_EQ(error_, "'" + target + "' exists; --force replaces it");
  EXPECT_EQ(read(target), "earlier");

  auto out = claim(target, OutputRules::replacing());
  ASSERT_NE(out, nullptr) << error_;
  out->stream() << "later";
  EXPECT_EQ(read(target), "earlier") << "replaced before the commit";
  ASSERT_TRUE(out->commit(error_)) << error_;
  EXPECT_EQ(read(target), "later");
}

// The input through its own name, a hard link, a symbolic link, a path
// with more in it, and standard input: refused before anything is opened,
// even when replacing is asked.
TEST_F(OutputFileTest, AnInputIsRefusedThroughAnyName) {
  const std::string input = path("in.txt");
  std::ofstream(input) << "the input";
  fs::create_hard_link(input, path("hard"));
  fs::create_symlink(input, path("soft"));
  fs::create_directory(path("sub"));
  OutputRules rules = OutputRules::replacing();
  rules.inputs = {input};
  for (const std::string& name :
       {input, path("hard"), path("soft"), path("sub/../in.txt")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(claim(name, rules), nullptr);
    EXPECT_EQ(fault_, Fault::refused);
    EXPECT_NE(error_.find("input"), std::string::npos) << error_;
  }
  EXPECT_EQ(read(input), "the input");
  EXPECT_EQ(entries(), 4u) << "something was made beside the input";

  // Standard input is the file when the input is '-'.
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(input.c_str(), O_RDONLY);
    ::dup2(fd, STDIN_FILENO);
    OutputRules from_stdin = OutputRules::replacing();
    from_stdin.inputs = {"-"};
    std::string error;
    Fault fault = Fault::none;
    ::_exit(OutputFile::claim(input, from_stdin, error, fault) == nullptr &&
                    fault == Fault::refused
                ? 0
                : 1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A library that seeks writes through the descriptor: what it wrote is put
// in place as the stream's writing is.
TEST_F(OutputFileTest, WhatIsWrittenThroughTheDescriptorIsCommittedToo) {
  auto out = claim(path("movie"), {});
  ASSERT_NE(out, nullptr) << error_;
  ASSERT_TRUE(out->seekable());
  ASSERT_EQ(::write(out->descriptor(), "xxxxtail", 8), 8);
  ASSERT_EQ(::pwrite(out->descriptor(), "head", 4, 0), 4);
  ASSERT_TRUE(out->commit(error_)) << error_;
  EXPECT_EQ(read(path("movie")), "headtail");
  EXPECT_FALSE(claim("-", {})->seekable());
}

// A link to a file is replaced by writing the file it names: the link
// stays a link.
TEST_F(OutputFileTest, ALinkKeepsPointingAtTheFileItNames) {
  std::ofstream(path("real.txt")) << "earlier";
  fs::create_symlink("real.txt", path("link.txt"));
  auto out = claim(path("link.txt"), OutputRules::replacing());
  ASSERT_NE(out, nullptr) << error_;
  out->stream() << "later";
  ASSERT_TRUE(out->commit(error_)) << error_;
  EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  EXPECT_EQ(read(path("real.txt")), "later");
}

TEST_F(OutputFileTest, WhatTheSystemRefusesIsSaidWithItsReason) {
  const struct {
    std::string target;
    std::string error;
  } cases[] = {
      {dir_.path().string(),
       "cannot write '" + dir_.path().string() + "': Is a directory"},
      {path("none/out.txt"), "cannot write '" + path("none/out.txt") +
                                 "': No such file or directory"},
      {"", "an empty file name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(claim(c.target, OutputRules::replacing()), nullptr);
    EXPECT_EQ(error_, c.error);
  }

  // A device is written as it is, and its failure is a failed commit.
  auto full = claim("/dev/full", {});
  ASSERT_NE(full, nullptr) << error_;
  full->stream() << "a line\n";
  EXPECT_FALSE(full->commit(error_));
  EXPECT_EQ(error_, "cannot write '/dev/full': No space left on device");
}

// Under a file-size limit (SIGXFSZ ignored, as a shell's ulimit -f with
// the signal trapped) the write fails, the commit says why, and the file
// that was there stays as it was.
TEST_F(OutputFileTest, AFileSizeLimitLeavesTheFileAsItWas) {
  const std::string target = path("out.txt");
  std::ofstream(target) << "earlier";
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    Fault fault = Fault::none;
    auto out =
        OutputFile::claim(target, OutputRules::replacing(), error, fault);
    if (out == nullptr) ::_exit(2);
    out->stream() << std::string(1000, 'x');
    const bool committed = out->commit(error);
    ::_exit(!committed &&
                    error == "cannot write '" + target + "': File too large"
                ? 0
                : 1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read(target), "earlier");
  EXPECT_EQ(entries(), 1u) << "the cut temporary file was left";
}

// Two runs writing one file: the second is refused while the first writes.
TEST_F(OutputFileTest, AFileAnotherRunWritesIsRefused) {
  auto first = claim(path("out.txt"), {});
  ASSERT_NE(first, nullptr) << error_;
  EXPECT_EQ(claim(path("out.txt"), OutputRules::replacing()), nullptr);
  EXPECT_EQ(error_,
            "'" + path("out.txt") + "' is being written by another handrail");
  first->stream() << "x";
  EXPECT_TRUE(first->commit(error_)) << error_;
}

// An input is read through the one descriptor it is opened with; what
// cannot be read says why.
TEST_F(OutputFileTest, AnInputIsReadWholeOrRefusedWithTheReason) {
  std::ofstream(path("in.txt")) << "abc";
  std::string error;
  EXPECT_EQ(files::read_whole_file(path("in.txt"), 3, error), "abc");
  EXPECT_EQ(files::read_whole_file(path("in.txt"), 2, error), std::nullopt);
  EXPECT_EQ(error,
            "cannot read '" + path("in.txt") + "': it is larger than 2 bytes");
  EXPECT_EQ(files::read_whole_file(dir_.path().string(), 10, error),
            std::nullopt);
  EXPECT_EQ(error,
            "cannot read '" + dir_.path().string() + "': Is a directory");
  EXPECT_EQ(files::read_whole_file(path("none"), 10, error), std::nullopt);
  EXPECT_EQ(error,
            "cannot read '" + path("none") + "': No such file or directory");
}

}  // namespace
