// Worker processes, each with its share of the goals and a pipe back.
#include "tools/lab/parallel_sweep.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>

#include "tools/lab/sweep_csv.h"

namespace lab {
namespace {

using Clock = std::chrono::steady_clock;

// A result as one line: the goal's index, a space, its CSV row.
std::string result_line(std::size_t index, const GoalResult& r) {
  // No newline is added here or in work, so write_sweep_row has to end its row with one; run_sweep
  // splits the pipe's bytes there.
  std::ostringstream line;
  line << index << ' ';
  write_sweep_row(line, r);
  return line.str();
}

// Reads back what result_line wrote. r is set only on success, but index may already be changed
// when this returns false.
bool parse_result(const std::string& line, std::size_t& index, GoalResult& r) {
  const std::size_t space = line.find(' ');
  // Nine digits at most, so that index cannot overflow even where size_t has 32 bits.
  if (space == std::string::npos || space == 0 || space > 9) return false;
  index = 0;
  for (std::size_t i = 0; i < space; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    index = index * 10 + static_cast<std::size_t>(line[i] - '0');
  }
  std::istringstream row(line.substr(space + 1));
  std::string error;
  const auto rows = read_sweep_csv(row, "worker", error);
  if (!rows || rows->size() != 1) return false;
  r = rows->front();
  return true;
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // A pipe may take only part of the text, so the rest is offered again from done on.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The worker's loop: goals first, first + step, ... Each result a line;
// a failure a line "E reason", and the worker stops.
[[noreturn]] void work(const SweepRun& run, std::size_t first, std::size_t step,
                       int fd) {
  // With 7 goals and 3 workers, worker 1 takes goals 1 and 4. Neighbouring goals go to different
  // workers, which spreads slow regions of the map among them.
  for (std::size_t i = first; i < run.goals.size(); i += step) {
    const GoalResult result =
        run_goal_session(*run.start, run.goals[i], run.tick_limit);
    if (!run.sessions_dir.empty()) {
      std::string error;
      const std::string path =
          run.sessions_dir + "/" + session_file_name(result.goal);
      const std::string script =
          session_script(*run.start, result.goal, result.checks);
      // The session's file is written before its result is sent, so a result that run_sweep counts
      // already has its file.
      if (!files::write_file(
              path, run.rules, [&](std::ostream& out) { out << script; },
              error)) {
        write_all(fd, "E " + error + "\n");
        ::_exit(1);
      }
    }
    // A result that cannot be sent ends the worker with status 1, which run_sweep sees when it
    // waits for it.
    if (!write_all(fd, result_line(i, result))) ::_exit(1);
  }
  ::_exit(0);
}

// The parent's view of one worker: fd is the read end of its pipe, and -1 once that has been
// closed.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string pending;  // bytes after the last whole line
};

class ProgressLine {
 public:
  // Whether the line is overwritten in place is asked of standard error, whatever stream is given,
  // so out is expected to lead there.
  ProgressLine(std::ostream& out, std::size_t total)
      : out_(out),
        total_(total),
        began_(Clock::now()),
        terminal_(::isatty(STDERR_FILENO) != 0) {}

  void show(std::size_t done, bool last) {
    const auto now = Clock::now();
    if (!last &&
        (done == total_ || now - shown_ < std::chrono::milliseconds(500))) {
      return;  // the last line is the final one's
    }
    const double seconds = std::chrono::duration<double>(now - began_).count();
    // Off a terminal, a line every tenth of the way rather than one a half
    // second.
    const std::size_t tenth = done * 10 / std::max<std::size_t>(total_, 1);
    // Of 250 goals, done 24 gives tenth 0 and 25 gives 1, so nothing is printed before the 25th.
    if (!terminal_ && !last && tenth == last_tenth_) return;
    last_tenth_ = tenth;
    shown_ = now;
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    char text[160];
    // With nothing done the rate is 0 and no time left can be worked out from it; with all done
    // there is none to give.
    if (done > 0 && done < total_) {
      std::snprintf(text, sizeof text,
                    "sweep: %zu/%zu goals, %.1f goals/s, about %.0f s left",
                    done, total_, rate,
                    static_cast<double>(total_ - done) / rate);
    } else {
      std::snprintf(text, sizeof text,
                    "sweep: %zu/%zu goals, %.1f goals/s, %.1f s", done, total_,
                    rate, seconds);
    }
    // On a terminal the carriage return goes back over the old line and the escape sequence clears
    // what a shorter text would leave of it.
    out_ << (terminal_ ? "\r" : "") << text << (terminal_ ? "\x1b[K" : "\n");
    if (terminal_ && last) out_ << '\n';
    out_.flush();
  }

 private:
  std::ostream& out_;
  std::size_t total_;
  Clock::time_point began_;
  Clock::time_point shown_{};
  bool terminal_;
  std::size_t last_tenth_ = 0;
};

}  // namespace

int machine_cores() {
  const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<int>(cores) : 1;
}

std::string session_file_name(maps::Cell goal) {
  return "goal-" + std::to_string(goal.x) + "-" + std::to_string(goal.y) +
         ".txt";
}

std::optional<std::vector<GoalResult>> run_sweep(const SweepRun& run,
                                                 std::ostream& progress,
                                                 std::string& error) {
  const std::size_t total = run.goals.size();
  // Never more workers than goals, and at least one: a sweep of no goals starts a single worker
  // that ends at once.
  const auto jobs = static_cast<std::size_t>(
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(run.jobs, 1)),
                              1, std::max<std::size_t>(total, 1)));
  // Emptied before the forks, so that no worker starts with a copy of text still waiting in the
  // buffer.
  progress.flush();
  std::vector<Worker> workers(jobs);
  for (std::size_t w = 0; w < jobs; ++w) {
    int fds[2];
    if (::pipe(fds) != 0) {
      error = std::string("cannot make a pipe: ") + std::strerror(errno);
      return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      error = std::string("cannot start a worker: ") + std::strerror(errno);
      return std::nullopt;
    }
    if (pid == 0) {
      ::close(fds[0]);
      // The fork also copied the read ends of the earlier workers' pipes; this worker has no use
      // for them.
      for (std::size_t other = 0; other < w; ++other)
        ::close(workers[other].fd);
      work(run, w, jobs, fds[1]);
    }
    ::close(fds[1]);
    // The parent's write end is closed before the next fork, so no later worker inherits it and
    // this pipe comes to its end when its own worker exits.
    workers[w].pid = pid;
    workers[w].fd = fds[0];
  }

  // Filled by goal index, so the order in which workers finish does not show in the result.
  std::vector<std::optional<GoalResult>> results(total);
  std::size_t done = 0;
  ProgressLine line(progress, total);
  std::size_t open = jobs;
  while (open > 0) {
    std::vector<pollfd> polls;
    std::vector<Worker*> polled;
    for (Worker& worker : workers) {
      if (worker.fd < 0) continue;
      polls.push_back({worker.fd, POLLIN, 0});
      polled.push_back(&worker);
    }
    // Wakes every half second even when no result arrives, so that the progress line can move on.
    if (::poll(polls.data(), polls.size(), 500) < 0 && errno != EINTR) {
      error =
          std::string("cannot wait for the workers: ") + std::strerror(errno);
      break;
    }
    for (std::size_t p = 0; p < polls.size(); ++p) {
      if (polls[p].revents == 0) continue;
      Worker& worker = *polled[p];
      char buffer[4096];
      const ssize_t n = ::read(worker.fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // Zero is the end of the pipe, the usual way a worker finishes. A read error closes it too;
      // results lost that way are noticed by the count after the loop.
      if (n <= 0) {
        ::close(worker.fd);
        worker.fd = -1;
        --open;
        continue;
      }
      worker.pending.append(buffer, static_cast<std::size_t>(n));
      std::size_t end;
      // One read may bring several lines or end in the middle of one; the unfinished rest stays in
      // pending for the next read.
      while ((end = worker.pending.find('\n')) != std::string::npos) {
        const std::string text = worker.pending.substr(0, end);
        worker.pending.erase(0, end + 1);
        std::size_t index = 0;
        GoalResult result;
        if (text.starts_with("E ")) {
          // The first failure reported is the one kept. The loop goes on until every pipe has
          // closed, so the other workers finish their shares.
          if (error.empty()) error = text.substr(2);
        } else if (parse_result(text, index, result) && index < total &&
                   !results[index]) {
          // Reached only for a valid index whose place is still empty, so done counts filled
          // places and done == total means that none is missing.
          results[index] = result;
          ++done;
        }
      }
    }
    line.show(done, false);
  }
  bool workers_ended_well = true;
  for (Worker& worker : workers) {
    int status = 0;
    // Waiting is taken up again after a signal; each worker has to be collected, or it would stay
    // behind as a zombie.
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    workers_ended_well =
        workers_ended_well && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  line.show(done, true);
  // Tested before the exit statuses: a worker that sent a reason also exits with 1, and the
  // general message would hide that reason.
  if (!error.empty()) return std::nullopt;
  if (!workers_ended_well || done != total) {
    error = "a worker ended before its goals were done";
    return std::nullopt;
  }
  std::vector<GoalResult> in_order;
  in_order.reserve(total);
  // Each place is known to be filled here, because done equals total.
  for (auto& result : results) in_order.push_back(*result);
  return in_order;
}

}  // namespace lab
