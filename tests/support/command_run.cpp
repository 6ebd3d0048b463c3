// Running commands for the tests of built programs.
#include "support/command_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace test_support {

// Runs a shell command with its two outputs sent to files, then reads the files back whole.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

CommandOutcome run_command(const std::string& command, const ScratchDir& dir) {
  const std::string out = dir / "stdout";
  const std::string err = dir / "stderr";
  const std::string full = command + " >'" + out + "' 2>'" + err + "'";
  const int raw = std::system(full.c_str());
  EXPECT_TRUE(WIFEXITED(raw)) << full;
  // EXPECT_TRUE records a failure but does not return, so a command that did not exit still needs
  // a status here, -1.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, file_text(out),
          file_text(err)};
}

}  // namespace test_support
