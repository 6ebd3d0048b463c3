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
#include <sstream>
#include <string>
#include <vector>

#include "frontends/headless/script.h"
#include "frontends/input/recorder.h"

namespace {

namespace fs = std::filesystem;
using window::Recorder;
using window::RecordingFile;

// The injected disk: takes this many more bytes, then fails as a full disk
// (ENOSPC) or a file-size limit (EFBIG) does: with a short write first
// (partial), or refusing a write that does not fit whole.
std::size_t room = 0;
int failure = ENOSPC;
bool partial = true;

ssize_t write_into_room(int fd, const void* data, std::size_t size) {
  if (room == 0 || (!partial && size > room)) {
    errno = failure;
    return -1;
  }
  const std::size_t now = std::min(size, room);
  const ssize_t wrote = ::write(fd, data, now);
  if (wrote > 0) room -= static_cast<std::size_t>(wrote);
  return wrote;
}

// A change the window reports to the recorder, at its pass.
struct Change {
  enum Kind { mouse, key, ended, forced } kind;
  std::int64_t pass;
  int x = 0, y = 0, buttons = 0;  // mouse; key: x is the code
};

void apply(Recorder& recorder, const Change& change) {
  switch (change.kind) {
    case Change::mouse:
      recorder.mouse(change.pass, change.x, change.y, change.buttons);
      break;
    case Change::key:
      recorder.key(change.pass, static_cast<std::uint16_t>(change.x));
      break;
    case Change::ended: recorder.ended(change.pass); break;
    case Change::forced: recorder.forced(change.pass); break;
  }
}

// Mouse moves, held buttons, keys at one pass and at many, passes lines of
// many digits, and an end with more passes than one line grants.
std::vector<Change> a_session() {
  std::vector<Change> changes = {
      {Change::mouse, 1, 60, 60, 1},
      {Change::mouse, 2, 60, 61, 1},
      {Change::mouse, 3, 60, 61, 0},
      {Change::key, 3, 0x3920},
  };
  for (int i = 0; i < 20; ++i) {
    changes.push_back({Change::mouse, 10 + i * 37, i * 15, i * 9, 1});
  }
  changes.push_back({Change::key, 2000, 0x011B});
  changes.push_back({Change::key, 2000, 0x1C0D});
  changes.push_back({Change::mouse, 123456, 319, 199, 7});
  changes.push_back({Change::ended, 2'147'500'000});
  return changes;
}

// The session written with nothing failing, and its length after the
// header and after each change.
struct Reference {
  std::string text;
  std::vector<std::size_t> ends;
};

Reference reference(const std::vector<Change>& changes) {
  std::ostringstream out;
  Recorder recorder(out);
  Reference result;
  result.ends.push_back(out.str().size());
  for (const Change& change : changes) {
    apply(recorder, change);
    result.ends.push_back(out.str().size());
  }
  result.text = out.str();
  return result;
}

class RecordingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("handrail_recording_file_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    failure = ENOSPC;
    partial = true;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name = "session.txt") const {
    return (dir_ / name).string();
  }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // Records session() to path() with only `bytes` of room.
  std::optional<std::int64_t> record_with_room(std::size_t bytes,
                                               bool replace = false) {
    room = bytes;
    std::string error;
    auto file = RecordingFile::claim(path(), replace, error, write_into_room);
    EXPECT_NE(file, nullptr) << error;
    if (file == nullptr) return std::nullopt;
    Recorder recorder(file->stream());
    EXPECT_TRUE(file->put_in_place(error)) << error;
    for (const Change& change : a_session()) apply(recorder, change);
    EXPECT_EQ(file->finish(), !recorder.stopped_at().has_value());
    return recorder.stopped_at();
  }

  fs::path dir_;
};

TEST_F(RecordingFileTest, KeepsTheWholeLinesThatFitWhereverTheDiskFills) {
  const std::vector<Change> changes = a_session();
  const Reference full = reference(changes);
  const std::size_t header = full.ends.front();
  for (const auto& [kind, short_writes] :
       {std::pair{ENOSPC, true}, {EFBIG, true}, {ENOSPC, false}}) {
    failure = kind;
    partial = short_writes;
    for (std::size_t bytes = 0; bytes <= full.text.size(); ++bytes) {
      SCOPED_TRACE("room for " + std::to_string(bytes) + " bytes, errno " +
                   std::to_string(kind) + (partial ? ", short writes" : ""));
      fs::remove(path());
      const std::optional<std::int64_t> stopped = record_with_room(bytes);
      if (bytes < header) {
        EXPECT_FALSE(fs::exists(path())) << "a recording of nothing";
        EXPECT_TRUE(names().empty()) << "a temporary file left behind";
      } else {
        // What fitted, up to its last line end; or the changes that fitted
        // whole, when nothing is written short.
        std::size_t length = full.text.rfind('\n', bytes - 1) + 1;
        if (!partial) {
          length = *std::prev(
              std::upper_bound(full.ends.begin(), full.ends.end(), bytes));
        }
        const std::string kept = full.text.substr(0, length);
        EXPECT_EQ(read(path()), kept);
        EXPECT_EQ(names(), std::vector<std::string>{"session.txt"});
        std::istringstream in(kept);
        EXPECT_FALSE(headless::read_script(in).error);
      }
      // It stops at the pass of the first change that did not fit.
      std::optional<std::int64_t> expected_stop;
      if (bytes < header) expected_stop = 1;
      for (std::size_t i = 0; i < changes.size() && !expected_stop; ++i) {
        if (full.ends[i + 1] > bytes) expected_stop = changes[i].pass;
      }
      EXPECT_EQ(stopped, expected_stop);
    }
  }
}

TEST_F(RecordingFileTest, RefusesAnExistingFileUnlessToldAndThenOnlyOnceWritten) {
  // Bytes no recording has: a NUL, no line end at the end.
  const std::string earlier = std::string("passes 5\nkey 0x011B\0odd", 22);
  std::ofstream(path(), std::ios::binary) << earlier;
  std::string error;
  EXPECT_EQ(RecordingFile::claim(path(), false, error), nullptr);
  EXPECT_EQ(error, "'" + path() + "' exists; --force replaces it");
  EXPECT_EQ(read(path()), earlier);
  EXPECT_EQ(names(), std::vector<std::string>{"session.txt"});

  // Told to replace it, the file stays until the recording has a line...
  EXPECT_EQ(record_with_room(0, true), 1);
  EXPECT_EQ(read(path()), earlier);
  EXPECT_EQ(names(), std::vector<std::string>{"session.txt"});
  // ...and is replaced once it has.
  EXPECT_EQ(record_with_room(1 << 20, true), std::nullopt);
  EXPECT_EQ(read(path()), reference(a_session()).text);
}

TEST_F(RecordingFileTest, RefusesAFileAnotherRecorderHolds) {
  std::string error;
  auto first = RecordingFile::claim(path(), false, error);
  ASSERT_NE(first, nullptr) << error;
  const std::string refusal =
      "'" + path() + "' is being recorded to by another handrail";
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
  EXPECT_EQ(error, "cannot record to '" + dir_.string() + "': it is a directory");
  const std::string nowhere = path("missing/session.txt");
  EXPECT_EQ(RecordingFile::claim(nowhere, true, error), nullptr);
  EXPECT_EQ(error, "cannot write '" + nowhere + "': No such file or directory");
}

TEST(Recorder, StopsForGoodAtTheFirstFailureAndSaysWhereOnce) {
  std::ostringstream out;
  Recorder recorder(out);
  std::vector<std::int64_t> told;
  recorder.on_stop([&](std::int64_t pass) { told.push_back(pass); });
  recorder.mouse(4, 1, 2, 0);
  out.setstate(std::ios::badbit);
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
  const headless::Script script = headless::read_script(in);
  ASSERT_FALSE(script.error);
  ASSERT_EQ(script.commands.size(), 2u);
  EXPECT_EQ(script.commands[1].kind, headless::CommandKind::passes);
  EXPECT_EQ(script.commands[1].a, 7);
  EXPECT_NE(out.str().find("\n# the window was closed and the program had not "
                           "ended after 7 passes; the recording ends here, by "
                           "force\n"),
            std::string::npos)
      << out.str();
}

}  // namespace
