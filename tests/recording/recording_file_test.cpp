// The recording file and the recorder when writes fail: the file keeps the
// whole lines that made it and nothing of a broken one, an existing file is
// never clobbered, and two recorders never share a file.
#include "frontends/window/recording_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/input/recorder.h"
#include "support/recorded_session.h"
#include "support/scratch_dir.h"
#include "tools/replay/script.h"

namespace {

namespace fs = std::filesystem;
using input::Recorder;
using window::RecordingFile;

using test_support::RecorderChange;

// Mouse moves, held buttons, keys at one pass and at many, passes lines of
// many digits, and an end with more passes than one line grants.
std::vector<RecorderChange> a_session() {
  std::vector<RecorderChange> changes = {
      {RecorderChange::mouse, 1, 60, 60, 1},
      {RecorderChange::mouse, 2, 60, 61, 1},
      {RecorderChange::mouse, 3, 60, 61, 0},
      {RecorderChange::key, 3, 0x3920},
  };
  // The moves are 37 passes apart, from pass 10 to pass 713, and end at 285, 171. The changing
  // positions and pass numbers give the recording lines of differing lengths, so the room a test
  // allows runs out at many different places within a line.
  for (int i = 0; i < 20; ++i) {
    changes.push_back({RecorderChange::mouse, 10 + i * 37, i * 15, i * 9, 1});
  }
  // Two keys at the same pass: the second has no passes between it and the first.
  changes.push_back({RecorderChange::key, 2000, 0x011B});
  changes.push_back({RecorderChange::key, 2000, 0x1C0D});
  changes.push_back({RecorderChange::mouse, 123456, 319, 199, 7});
  // The pass number is above 2147483647, so it doesn't fit a signed 32-bit count.
  changes.push_back({RecorderChange::ended, 2'147'500'000});
  return changes;
}

class RecordingFileTest : public ::testing::Test {
 protected:
  // The room on the disk is state outside the fixture, so it is set back before each test. It only
  // concerns claims that are given write_to_filling_disk, as record_with_room does; the other
  // tests write for real.
  void SetUp() override { test_support::fill_disk_after(0, ENOSPC, true); }

  std::string path(const std::string& name = "session.txt") const {
    return (dir_ / name).string();
  }
  // Binary, so that the bytes compare exactly. A missing file reads as an empty string, so a test
  // that must tell the two apart also asks fs::exists.
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Lists the whole directory, so that a temporary file left beside the recording shows up. Sorted
  // because directory_iterator promises no order.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Records a_session() to path() with only `bytes` of room on the disk.
  std::optional<std::int64_t> record_with_room(std::size_t bytes,
                                               bool replace = false,
                                               int failure = ENOSPC,
                                               bool short_writes = true) {
    // Set before the claim, so that the room counts from the first byte of the recording.
    test_support::fill_disk_after(bytes, failure, short_writes);
    std::string error;
    auto file = RecordingFile::claim(path(), replace, error,
                                     test_support::write_to_filling_disk);
    EXPECT_NE(file, nullptr) << error;
    // No value normally means that the recorder never stopped; here the expectation above has
    // already failed the test.
    if (file == nullptr) return std::nullopt;
    // Constructing the recorder already writes the first line, so it comes before put_in_place,
    // which can then tell whether there is a recording to put there.
    Recorder recorder(file->stream());
    // Expected to succeed even when the first line didn't fit; the path is then left as it was.
    EXPECT_TRUE(file->put_in_place(error)) << error;
    for (const RecorderChange& change : a_session()) {
      test_support::apply(recorder, change);
    }
    // The file and the recorder must agree: finish succeeds exactly when the recorder never
    // stopped. A write error that surfaced only in finish would break this.
    EXPECT_EQ(file->finish(), !recorder.stopped_at().has_value());
    return recorder.stopped_at();
  }

  test_support::ScratchDir scratch_{"handrail_recording_file"};
  // Refers into scratch_, so it has to be declared after it: members are initialised in the order
  // of their declaration.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(RecordingFileTest, KeepsTheWholeLinesThatFitWhereverTheDiskFills) {
  const std::vector<RecorderChange> changes = a_session();
  const test_support::RecordingReference full =
      test_support::record_in_memory(changes);
  const std::size_t header = full.ends.front();
  for (const auto& [failure, short_writes] :
       {std::pair{ENOSPC, true}, {EFBIG, true}, {ENOSPC, false}}) {
    for (std::size_t bytes = 0; bytes <= full.text.size(); ++bytes) {
      SCOPED_TRACE("room for " + std::to_string(bytes) + " bytes, errno " +
                   std::to_string(failure) +
                   (short_writes ? ", short writes" : ""));
      fs::remove(path());
      const std::optional<std::int64_t> stopped =
          record_with_room(bytes, false, failure, short_writes);
      if (bytes < header) {
        EXPECT_FALSE(fs::exists(path())) << "a recording of nothing";
        EXPECT_TRUE(names().empty()) << "a temporary file left behind";
      } else {
        const std::string kept =
            test_support::kept_with_room(full, bytes, short_writes);
        EXPECT_EQ(read(path()), kept);
        EXPECT_EQ(names(), std::vector<std::string>{"session.txt"});
        std::istringstream in(kept);
        EXPECT_FALSE(replay::read_script(in).error);
      }
      EXPECT_EQ(stopped, test_support::stop_with_room(full, changes, bytes));
    }
  }
}

TEST_F(RecordingFileTest,
       RefusesAnExistingFileUnlessToldAndThenOnlyOnceWritten) {
  // Bytes no recording has: a NUL, no line end at the end.
  const std::string earlier = std::string("passes 5\nkey 0x011B\0odd", 22);
  // The unnamed stream is destroyed at the end of the statement, which closes the file before the
  // claim looks at it.
  std::ofstream(path(), std::ios::binary) << earlier;
  std::string error;
  EXPECT_EQ(RecordingFile::claim(path(), false, error), nullptr);
  EXPECT_EQ(error, "'" + path() + "' exists; --force replaces it");
  EXPECT_EQ(read(path()), earlier);
  EXPECT_EQ(names(), std::vector<std::string>{"session.txt"});

  // Told to replace it, the file stays until the recording has a line...
  EXPECT_EQ(record_with_room(0, true), 1);
  // The recorder stopped at pass 1, on its first line, so nothing was there to replace the earlier
  // bytes with.
  EXPECT_EQ(read(path()), earlier);
  EXPECT_EQ(names(), std::vector<std::string>{"session.txt"});
  // ...and is replaced once it has.
  EXPECT_EQ(record_with_room(1 << 20, true), std::nullopt);
  EXPECT_EQ(read(path()), test_support::record_in_memory(a_session()).text);
}

TEST_F(RecordingFileTest, RefusesAFileAnotherRecorderHolds) {
  std::string error;
  auto first = RecordingFile::claim(path(), false, error);
  ASSERT_NE(first, nullptr) << error;
  const std::string refusal =
      "'" + path() + "' is being written by another handrail";
  // Before and after the first recording is in place, with --force or not.
  for (bool in_place : {false, true}) {
    if (in_place) {
      Recorder recorder(first->stream());
      ASSERT_TRUE(first->put_in_place(error)) << error;
    }
    for (bool replace : {false, true}) {
      error.clear();
      EXPECT_EQ(RecordingFile::claim(path(), replace, error), nullptr);
      EXPECT_EQ(error, refusal) << "in place " << in_place;
    }
  }
  const std::string recorded = read(path());
  EXPECT_EQ(recorded, "# handrail session recorded in the window\n");
  first.reset();
  EXPECT_EQ(read(path()), recorded);
  // Once the first has finished, the file is an existing one like any.
  EXPECT_EQ(RecordingFile::claim(path(), false, error), nullptr);
  EXPECT_NE(RecordingFile::claim(path(), true, error), nullptr) << error;
}

// After a step back in time the session is written again from its start,
// beside the file: until that writing is whole and put in place, the file
// holds the whole session as it was (a kill then loses nothing), and after
// it the new writing alone. Standard output cannot.
TEST_F(RecordingFileTest, StartsOverBesideTheFileAndReplacesItWhenWhole) {
  std::string error;
  auto file = RecordingFile::claim(path(), false, error);
  ASSERT_NE(file, nullptr) << error;
  std::optional<Recorder> recorder(std::in_place, file->stream());
  ASSERT_TRUE(file->put_in_place(error)) << error;
  recorder->mouse(1, 10, 10, 0);
  recorder->mouse(40, 60, 60, 1);
  recorder->key(90, 0x3920);
  file->stream().flush();
  const std::string before = read(path());
  ASSERT_TRUE(file->start_over());
  EXPECT_EQ(read(path()), before);
  recorder.emplace(file->stream());
  recorder->mouse(1, 10, 10, 0);
  recorder->key(7, 0x011B);
  EXPECT_EQ(read(path()), before) << "the file in place was cut or written";
  EXPECT_EQ(names().size(), 2u) << "no temporary file beside it";
  ASSERT_TRUE(file->put_in_place(error)) << error;
  EXPECT_EQ(names(), std::vector<std::string>{"session.txt"});
  recorder->ended(7);
  ASSERT_TRUE(file->finish());
  EXPECT_EQ(read(path()),
            "# handrail session recorded in the window\n"
            "mouse 10 10 0\n"
            "passes 6\n"
            "key 0x011B\n"
            "passes 1\n"
            "# the program ended after 7 passes\n");

  auto out = RecordingFile::claim("-", false, error);
  ASSERT_NE(out, nullptr) << error;
  EXPECT_FALSE(out->start_over()) << "standard output cannot start over";
}

TEST_F(RecordingFileTest, WritesDevicesAsTheyAreAndRefusesWhatItCannotUse) {
  std::string error;
  auto full = RecordingFile::claim("/dev/full", false, error);
  ASSERT_NE(full, nullptr) << error;
  Recorder recorder(full->stream());
  EXPECT_EQ(recorder.stopped_at(), 1);
  EXPECT_EQ(full->failure(),
            "cannot write '/dev/full': No space left on device");
  EXPECT_TRUE(full->put_in_place(error));  // nothing to put anywhere
  EXPECT_TRUE(fs::exists("/dev/full") && !fs::is_regular_file("/dev/full"));

  auto null = RecordingFile::claim("/dev/null", false, error);
  ASSERT_NE(null, nullptr) << error;
  Recorder to_null(null->stream());
  to_null.ended(10);
  EXPECT_TRUE(null->finish());

  EXPECT_EQ(RecordingFile::claim(dir_.string(), true, error), nullptr);
  EXPECT_EQ(error, "cannot write '" + dir_.string() + "': Is a directory");
  const std::string nowhere = path("missing/session.txt");
  EXPECT_EQ(RecordingFile::claim(nowhere, true, error), nullptr);
  EXPECT_EQ(error, "cannot write '" + nowhere + "': No such file or directory");
}

TEST(Recorder, StopsForGoodAtTheFirstFailureAndSaysWhereOnce) {
  std::ostringstream out;
  Recorder recorder(out);
  std::vector<std::int64_t> told;
  // Collects each call, so a second report would show as a second entry.
  recorder.on_stop([&](std::int64_t pass) { told.push_back(pass); });
  recorder.mouse(4, 1, 2, 0);
  // Makes the next write fail while the text already in the buffer stays readable.
  out.setstate(std::ios::badbit);
  // The first change that can't be written; its pass, 9, is the one reported, and not even the
  // passes leading up to it are kept.
  recorder.key(9, 0x011B);
  out.clear();  // a stream that works again gets nothing more: a gap
  recorder.mouse(12, 3, 4, 1);
  recorder.ended(20);
  EXPECT_EQ(told, std::vector<std::int64_t>{9});
  EXPECT_EQ(recorder.stopped_at(), 9);
  EXPECT_EQ(out.str(),
            "# handrail session recorded in the window\npasses 3\n"
            "mouse 1 2 0\n");
}

TEST(Recorder, AForcedEndKeepsThePassesUpToItAndSaysSo) {
  std::ostringstream out;
  Recorder recorder(out);
  recorder.key(1, 0x3920);
  recorder.forced(7);
  std::istringstream in(out.str());
  const replay::Script script = replay::read_script(in);
  ASSERT_FALSE(script.error);
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[1].kind, replay::CommandKind::passes);
  EXPECT_EQ(script.commands[1].a, 7);
  EXPECT_NE(out.str().find("\n# the window was closed and the program had not "
                           "ended after 7 passes; the recording ends here, by "
                           "force\n"),
            std::string::npos)
      << out.str();
}

}  // namespace
