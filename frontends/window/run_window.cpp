// A window session from power-on to the window's closing.
#include "frontends/window/run_window.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "frontends/input/recorder.h"
#include "frontends/input/session_log.h"
#include "frontends/window/display.h"
#include "frontends/window/recording_file.h"
#include "frontends/window/window_front_end.h"
#include "frontends/window/window_loss.h"
#include "harness/run_program.h"
#include "pc/front_end.h"
#include "tools/replay/dumps.h"
#include "tools/replay/exit_status.h"
#include "tools/replay/runner.h"
#include "tools/replay/script.h"

namespace window {
namespace {

DisplayOptions display_options(const WindowOptions& options) {
  DisplayOptions display;
  display.scale = options.scale;
  display.fullscreen = options.fullscreen;
  display.filter = options.nearest ? Filter::nearest : Filter::sharp;
  display.shape =
      options.square_pixels ? input::SHAPE_SQUARE : input::SHAPE_4_3;
  display.zoom = options.zoom;
  return display;
}

// SDL's video for as long as the session lasts.
struct VideoSubsystem {
  bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  ~VideoSubsystem() {
    if (ready) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

// SDL falls back to drawing nowhere when there is no display; that is no
// window for a person, unless asked for by name through SDL_VIDEODRIVER.
bool real_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  return std::getenv("SDL_VIDEODRIVER") != nullptr;
}

// The terminal going away ends the session as SIGTERM does, which SDL
// turns into the window's closing: the recording gets its end.
void on_hangup(int) { ::raise(SIGTERM); }

void end_on_hangup_as_on_terminate() {
  struct sigaction terminate {};
  if (::sigaction(SIGTERM, nullptr, &terminate) != 0 ||
      terminate.sa_handler == SIG_DFL || terminate.sa_handler == SIG_IGN) {
    return;  // nothing catches SIGTERM: a hangup may end the process as it
  }
  struct sigaction hangup {};
  hangup.sa_handler = on_hangup;
  sigemptyset(&hangup.sa_mask);
  ::sigaction(SIGHUP, &hangup, nullptr);
}

// The recording's file and recorder, and what the person hears of them.
class Recording {
 public:
  explicit Recording(std::unique_ptr<RecordingFile> file)
      : file_(std::move(file)) {}

  // Begins the recording, once the window is open: from here on the file
  // holds the session in whole lines.
  input::Recorder& begin(std::ostream& err) {
    err_ = &err;
    recorder_.emplace(file_->stream());
    std::string error;
    if (!file_->put_in_place(error)) {
      err << "handrail: " << error << "; the recording is lost\n";
      lost_ = true;
    }
    return *recorder_;
  }

  // Tells the person, in the window and on err, once a write has failed.
  void report_stops_to(WindowFrontEnd& front_end, std::ostream& err) {
    stop_handler_ = [this, &front_end, &err](std::int64_t pass) {
      lost_ = true;
      const std::string where =
          file_->whole_bytes() == 0
              ? "nothing could be recorded"
              : "the recording stopped at pass " + std::to_string(pass) +
                    "; what is in it replays the session up to there";
      err << "handrail: " << file_->failure() << "; " << where << '\n';
      front_end.show_notice(file_->whole_bytes() == 0
                                ? "recording lost"
                                : "recording stopped at pass " +
                                      std::to_string(pass));
    };
    recorder_->on_stop(stop_handler_);
  }

  // The front end told of stops is gone.
  void stop_reporting() {
    stop_handler_ = {};
    recorder_->on_stop({});
  }

  // Going on from a step back in time: the file holds the session as the
  // log now has it, written out again from its start.
  void write_again(const input::SessionLog& log) {
    if (lost_) return;
    if (!file_->start_over()) {
      *err_ << "handrail: " << file_->path()
            << " cannot be written again from its start; the recording, "
               "which holds what followed the step back, is lost\n";
      lost_ = true;
      return;
    }
    recorder_.emplace(file_->stream());
    recorder_->on_stop(stop_handler_);
    log.write_to(*recorder_);
    // Until here the file held the session as it was before the step back.
    std::string error;
    if (!file_->put_in_place(error)) {
      *err_ << "handrail: " << error << "; the recording, which holds what "
            << "followed the step back, is lost\n";
      lost_ = true;
    }
  }

  // Writes the rest; the exit status for a session that ended as status.
  int finish(int status, std::ostream& err) {
    if (!file_->finish() && !lost_) {
      err << "handrail: " << file_->failure() << "; the recording's end is "
          << "lost\n";
      lost_ = true;
    }
    return lost_ ? replay::EXIT_OUTPUT_LOST : status;
  }

 private:
  std::unique_ptr<RecordingFile> file_;
  std::optional<input::Recorder> recorder_;
  input::Recorder::StopHandler stop_handler_;
  std::ostream* err_ = nullptr;
  bool lost_ = false;
};

// A dump line of a script played in the window, on out at once: a person
// may be watching it.
void print_dump(std::ostream& out, const replay::Command& command) {
  switch (command.kind) {
    case replay::CommandKind::agents: replay::print_agents(out); break;
    case replay::CommandKind::screen: replay::print_screen(out); break;
    case replay::CommandKind::status:
      replay::print_machine_line(out, "status");
      break;
    default: return;
  }
  out.flush();
}

// The handed-over script's end, as --play reports it: the ended line, and
// the lines the program never read. The exit status.
int report_played_end(const WindowFrontEnd& front_end,
                      const WindowOptions::HandedOverScript& script,
                      bool closed, std::ostream& out, std::ostream& err) {
  replay::print_machine_line(out, "ended");
  out.flush();
  const std::int64_t unread = front_end.unplayed_line();
  if (unread == 0) return replay::EXIT_ENDED;
  if (closed) {
    err << "handrail: the window was closed after " << pc::key_checks_answered()
        << " passes; " << script.name << " from line " << unread
        << " on was not played\n";
    return replay::EXIT_ENDED;
  }
  replay::report(err, script.name, unread, "the program has already ended");
  return replay::EXIT_LINES_AFTER_END;
}

// The person drives; the recorder, if any, keeps the session. A step back
// in time leaves the program, which starts again from power-on and is fed
// the session's input up to the pass asked for. Returns the exit status.
int run_interactive(Display& display, const WindowOptions& options,
                    std::vector<replay::Command> first, Recording* recording,
                    std::ostream& out, std::ostream& err) {
  input::Recorder* recorder =
      recording != nullptr ? &recording->begin(err) : nullptr;
  input::SessionLog log;
  std::function<void(const input::SessionLog&)> write_again;
  if (recording != nullptr) {
    write_again = [recording](const input::SessionLog& kept) {
      recording->write_again(kept);
    };
  }
  WindowFrontEnd front_end(display, options.passes_per_second,
                           WindowFrontEnd::Input::person, recorder, &log,
                           write_again);
  if (recording != nullptr) recording->report_stops_to(front_end, err);
  if (!first.empty()) front_end.play_first(std::move(first));
  const auto& played = options.hand_over_script;
  if (played) {
    front_end.play_then_hand_over(
        played->commands, played->name,
        [&out](const replay::Command& command) { print_dump(out, command); });
  }
  while (true) {
    try {
      harness::run_program(front_end);
      break;
    } catch (const GoBackTo& back) {
      front_end.run_again_to(back);
    }
  }
  front_end.program_ended();
  if (recording != nullptr) recording->stop_reporting();
  if (!played) return replay::EXIT_ENDED;
  return report_played_end(front_end, *played, front_end.closing(), out, err);
}

// The window from its opening to its closing, with session run in it: its
// status is the session's, the recording's end (when there is one) aside.
int in_window(const WindowOptions& options, std::optional<Recording>& recording,
              std::ostream& out, std::ostream& err,
              const std::function<int(Display&)>& session) {
  handle_x_errors();
  VideoSubsystem video;
  std::string error = video.ready ? "" : SDL_GetError();
  if (video.ready && !real_display()) {
    const char* display = std::getenv("DISPLAY");
    error =
        display != nullptr && *display != '\0'
            ? std::string("cannot connect to the X display '") + display + "'"
            : "no display to show it on (is DISPLAY set?); --headless "
              "needs none";
  }
  if (!error.empty()) {
    err << "handrail: cannot open a window: " << error << '\n';
    return replay::EXIT_BAD_INPUT;
  }
  end_on_hangup_as_on_terminate();

  std::unique_ptr<Display> display =
      Display::open(display_options(options), error);
  if (display == nullptr) {
    err << "handrail: cannot open a window: " << error << '\n';
    return replay::EXIT_BAD_INPUT;
  }
  WindowLossWatch loss(SDL_GetWindowFromID(display->window_id()));
  int status = session(*display);
  // The window goes from the screen at once, before the recording's last
  // write reaches the disk; one destroyed from outside is left alone.
  if (!loss.window_gone()) {
    loss.closing();
    display.reset();
  }
  if (recording) status = recording->finish(status, err);
  if (loss.window_gone()) {
    // The program has ended its usual way and everything is written; SDL's
    // tearing down of a window that no longer exists would only end in
    // Xlib's error exit, so the process leaves without it.
    out.flush();
    err.flush();
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace

int run_window(const WindowOptions& options, std::ostream& out,
               std::ostream& err) {
  std::optional<Recording> recording;
  if (!options.record_path.empty()) {
    std::string refusal;
    files::Fault fault = files::Fault::none;
    files::OutputRules rules;
    rules.replace = options.replace_recording;
    rules.inputs = options.inputs;
    std::unique_ptr<RecordingFile> file =
        RecordingFile::claim(options.record_path, rules, refusal, fault);
    if (file == nullptr) {
      err << "handrail: " << refusal << '\n';
      return replay::status_of(fault);
    }
    recording.emplace(std::move(file));
  }

  replay::Script first;
  if (!options.first_script.empty()) {
    std::istringstream text(options.first_script);
    first = replay::read_script(text);
    if (first.error) {
      err << "handrail: the world's script: line " << first.error->line << ": "
          << first.error->message << '\n';
      return replay::EXIT_BAD_INPUT;
    }
  }
  return in_window(options, recording, out, err, [&](Display& display) {
    return run_interactive(display, options, std::move(first.commands),
                           recording ? &*recording : nullptr, out, err);
  });
}

int run_window_driven(const WindowOptions& options, const WindowDriver& drive,
                      std::ostream& out, std::ostream& err) {
  std::optional<Recording> no_recording;
  return in_window(options, no_recording, out, err, [&](Display& display) {
    WindowFrontEnd front_end(display, options.passes_per_second,
                             WindowFrontEnd::Input::script, nullptr);
    return drive(front_end);
  });
}

}  // namespace window
