// Every replay script in the tree prints exactly its stored output. With
// HANDRAIL_UPDATE_GOLDEN=1 in the environment (scripts/update-golden) the
// test writes the outputs instead, after an intended change, and removes
// those whose script is gone.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "golden/golden_files.h"

namespace {

using namespace golden;

bool updating() {
  const char* value = std::getenv("HANDRAIL_UPDATE_GOLDEN");
  return value != nullptr && std::string(value) == "1";
}

class GoldenReplay : public ::testing::TestWithParam<GoldenScript> {};

TEST_P(GoldenReplay, PrintsItsStoredOutputByteForByte) {
  const GoldenScript& script = GetParam();
  const ReplayOutput actual = run_replay(script);
  if (updating()) {
    store_output(script, actual);
    return;
  }
  const std::optional<ReplayOutput> expected = stored_output(script);
  ASSERT_TRUE(expected) << script_path(script) << " has no stored output; run "
                        << UPDATE_COMMAND << " and check what it wrote";
  const std::string difference = first_difference(*expected, actual);
  if (!difference.empty()) {
    ADD_FAILURE() << script_path(script)
                  << " no longer prints its stored output: " << difference
                  << "\nIf the change is intended, run " << UPDATE_COMMAND;
  }
}

// Test names from the paths: "examples/first-session" gives
// examples_first_session.
std::string test_name(const ::testing::TestParamInfo<GoldenScript>& info) {
  std::string name = info.param.folder + "_" + info.param.name;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenReplay,
                         ::testing::ValuesIn(golden_scripts()), test_name);

TEST(GoldenFiles, EveryFolderHoldsScripts) {
  for (const std::string& folder : golden_folders()) {
    int scripts = 0;
    for (const GoldenScript& script : golden_scripts()) {
      scripts += script.folder == folder;
    }
    EXPECT_GT(scripts, 0) << folder << " holds no script: moved?";
  }
}

TEST(GoldenFiles, NoStoredOutputOutlivesItsScript) {
  for (const std::string& orphan : orphaned_outputs()) {
    if (updating()) {
      remove_stored_file(orphan);
    } else {
      ADD_FAILURE() << orphan << " belongs to no script; " << UPDATE_COMMAND
                    << " removes it";
    }
  }
}

}  // namespace
