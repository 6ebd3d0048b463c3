// Recorded sessions and a filling disk.
#include "support/recorded_session.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>

namespace test_support {
namespace {

// Works out what a recording must hold when the disk fills, and stands in for such a disk.
// record_in_memory runs the changes through a recorder into a string and notes its length after
// each one; kept_with_room and stop_with_room compare those lengths with the room to give the text
// kept and the pass of the stop. The three variables here are the disk's state: fill_disk_after
// sets them, and write_to_filling_disk counts the room down, so it must be set again before
// another run.
std::size_t disk_room = 0;
int disk_error = ENOSPC;
bool disk_short_writes = true;

}  // namespace

void apply(input::Recorder& recorder, const RecorderChange& change) {
  switch (change.kind) {
    case RecorderChange::mouse:
      recorder.mouse(change.pass, change.x, change.y, change.buttons);
      break;
    case RecorderChange::key:
      recorder.key(change.pass, static_cast<std::uint16_t>(change.x));
      break;
    case RecorderChange::ended: recorder.ended(change.pass); break;
    case RecorderChange::forced: recorder.forced(change.pass); break;
  }
}

RecordingReference record_in_memory(
    const std::vector<RecorderChange>& changes) {
  std::ostringstream out;
  input::Recorder recorder(out);
  RecordingReference result;
  result.ends.push_back(out.str().size());
  for (const RecorderChange& change : changes) {
    apply(recorder, change);
    result.ends.push_back(out.str().size());
  }
  result.text = out.str();
  return result;
}

std::string kept_with_room(const RecordingReference& full, std::size_t room,
                           bool short_writes) {
  if (room >= full.text.size()) return full.text;
  std::size_t length = 0;
  if (short_writes) {
    // The search starts at the last byte that fits, so a line end exactly there counts. Room 0 is
    // handled apart, because room - 1 would wrap to the largest size_t and search the whole text.
    const std::size_t end =
        room == 0 ? std::string::npos : full.text.rfind('\n', room - 1);
    length = end == std::string::npos ? 0 : end + 1;
  } else {
    // upper_bound gives the first length beyond the room, so the one before it fitted: with ends
    // {10, 25, 40} and room 25 it points at 40, and 25 bytes are kept.
    const auto fitted =
        std::upper_bound(full.ends.begin(), full.ends.end(), room);
    length = fitted == full.ends.begin() ? 0 : *std::prev(fitted);
  }
  return full.text.substr(0, length);
}

std::optional<std::int64_t> stop_with_room(
    const RecordingReference& full, const std::vector<RecorderChange>& changes,
    std::size_t room) {
  if (full.ends.front() > room) return 1;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (full.ends[i + 1] > room) return changes[i].pass;
  }
  return std::nullopt;
}

void fill_disk_after(std::size_t room, int error, bool short_writes) {
  disk_room = room;
  disk_error = error;
  disk_short_writes = short_writes;
}

ssize_t write_to_filling_disk(int fd, const void* data, std::size_t size) {
  if (disk_room == 0 || (!disk_short_writes && size > disk_room)) {
    errno = disk_error;
    return -1;
  }
  const ssize_t wrote = ::write(fd, data, std::min(size, disk_room));
  if (wrote > 0) disk_room -= static_cast<std::size_t>(wrote);
  return wrote;
}

}  // namespace test_support
