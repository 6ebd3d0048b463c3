// Fuzz target: the recording path with the disk filling at any byte. The
// input is a session of changes (mouse moves, keys, the end, a forced end)
// and the room the disk has (taken modulo the session's length + 1). Recorded
// to a real file through a disk that fails when full, the file must hold
// exactly what fitted up to its last whole line (or, with no short writes, the
// changes that fitted whole), read as a good script, and the recording must
// stop at the pass of the first change that did not fit.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frontends/input/recorder.h"
#include "frontends/window/recording_file.h"
#include "fuzz_check.h"
#include "support/recorded_session.h"
#include "tools/replay/script.h"

namespace {

using test_support::RecorderChange;

constexpr std::size_t MAX_CHANGES = 200;

// The run's folder in the temporary one, removed when the run ends (a
// static object's end: libFuzzer's and the corpus replay's exit both).
struct ScratchFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("handrail_fuzz_recording_" + std::to_string(::getpid()));
  ScratchFolder() { std::filesystem::create_directories(path); }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// Bytes in, taken from the front; zero once they run out.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::uint32_t take(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      value = value << 8 | (size > 0 ? *data : 0);
      if (size > 0) ++data, --size;
    }
    return value;
  }
};

// Four bytes a change: its kind, the passes since the last change, and
// what it carries. Passes only grow, as the window's checks do; an end
// ends the session.
std::vector<RecorderChange> session_from(Bytes& in) {
  std::vector<RecorderChange> changes;
  std::int64_t pass = 1;
  while (in.size > 0 && changes.size() < MAX_CHANGES) {
    const std::uint32_t kind = in.take(1);
    const std::uint32_t step = in.take(1);
    // Now and then a jump of millions, for passes lines of many digits.
    pass += (step & 0x80) != 0 ? std::int64_t{step} << 16 : step;
    const std::uint32_t a = in.take(1);
    const std::uint32_t b = in.take(1);
    switch (kind % 8) {
      case 0:
      case 1:
      case 2:
        changes.push_back(
            {RecorderChange::mouse, pass, static_cast<int>(a * 319 / 255),
             static_cast<int>(b * 199 / 255), static_cast<int>(kind >> 5)});
        break;
      case 3:
      case 4:
      case 5:
        changes.push_back(
            {RecorderChange::key, pass, static_cast<int>(a << 8 | b)});
        break;
      case 6: changes.push_back({RecorderChange::ended, pass}); return changes;
      default:
        changes.push_back({RecorderChange::forced, pass});
        return changes;
    }
  }
  changes.push_back({RecorderChange::ended, pass});
  return changes;
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  Bytes in{data, size};
  const std::size_t room_byte = in.take(2);
  const std::uint32_t mode = in.take(1);
  const bool short_writes = (mode & 1) == 0;
  const int error = (mode & 2) == 0 ? ENOSPC : EFBIG;
  const std::vector<RecorderChange> changes = session_from(in);
  const test_support::RecordingReference full =
      test_support::record_in_memory(changes);
  // Room for any byte of the session, or all of it.
  const std::size_t room = room_byte % (full.text.size() + 1);

  static const ScratchFolder scratch;
  const std::filesystem::path& dir = scratch.path;
  const std::string path = (dir / "session.txt").string();
  std::filesystem::remove(path);

  test_support::fill_disk_after(room, error, short_writes);
  std::string refusal;
  auto file = window::RecordingFile::claim(path, false, refusal,
                                           test_support::write_to_filling_disk);
  FUZZ_CHECK(file != nullptr, "a new file refused");
  std::optional<std::int64_t> stopped;
  {
    input::Recorder recorder(file->stream());
    FUZZ_CHECK(file->put_in_place(refusal), "the recording not put in place");
    for (const RecorderChange& change : changes) {
      test_support::apply(recorder, change);
    }
    stopped = recorder.stopped_at();
    FUZZ_CHECK(file->finish() == !stopped, "finish() disagrees with the stop");
  }
  file.reset();

  FUZZ_CHECK(stopped == test_support::stop_with_room(full, changes, room),
             "stopped at another pass than the first change that did not fit");
  const std::string kept =
      test_support::kept_with_room(full, room, short_writes);
  if (kept.empty()) {
    FUZZ_CHECK(!std::filesystem::exists(path), "a recording of nothing");
  } else {
    FUZZ_CHECK(read(path) == kept, "the file holds other than what fitted");
    std::istringstream script(kept);
    FUZZ_CHECK(!replay::read_script(script).error, "a recording refused");
  }
  FUZZ_CHECK(std::distance(std::filesystem::directory_iterator(dir),
                           std::filesystem::directory_iterator()) <= 1,
             "a temporary file left behind");
  return 0;
}
