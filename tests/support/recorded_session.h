// A recorded session and a disk that fills, for the tests and the fuzz
// target of the recording path: the changes a window reports, what they
// record to with nothing failing, and what a file must hold when the disk
// took only so many bytes of it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/input/recorder.h"

namespace test_support {

// A change the window reports to the recorder, at its pass.
struct RecorderChange {
  enum Kind : std::uint8_t { mouse, key, ended, forced } kind;
  std::int64_t pass;
  int x = 0, y = 0, buttons = 0;  // mouse; key: x is the code
};

void apply(input::Recorder& recorder, const RecorderChange& change);

// The session recorded with nothing failing, and its length after the
// header (ends[0]) and after each change (ends[i + 1]).
struct RecordingReference {
  std::string text;
  std::vector<std::size_t> ends;
};
RecordingReference record_in_memory(const std::vector<RecorderChange>& changes);

// What the file holds when the disk took `room` bytes: up to the last line
// end that fitted, or with no short writes the changes that fitted whole.
std::string kept_with_room(const RecordingReference& full, std::size_t room,
                           bool short_writes);
// The pass the recording stops at: the first change that did not fit (1
// for the header); nullopt when everything did.
std::optional<std::int64_t> stop_with_room(
    const RecordingReference& full, const std::vector<RecorderChange>& changes,
    std::size_t room);

// A disk with room for so many more bytes, then failing with error: after a
// short write, or refusing a write that does not fit whole.
void fill_disk_after(std::size_t room, int error, bool short_writes);
ssize_t write_to_filling_disk(int fd, const void* data, std::size_t size);

}  // namespace test_support
