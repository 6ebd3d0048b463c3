// The session generator: a small model of the key buffer and the mode loop
// steers the choice of actions, so that edit mode mostly gets strokes and
// simulation mode mostly gets goals, whatever keys were dropped or typed
// ahead.
#include "soak/session_generator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <vector>

#include "harness/world_snapshot.h"
#include "pc/front_end.h"

namespace soak {
namespace {

// The arena's interior is also the screen's pixels the mouse driver
// clamps every position onto.
using harness::INTERIOR_MAX_X;
using harness::INTERIOR_MAX_Y;
using harness::INTERIOR_MIN_X;
using harness::INTERIOR_MIN_Y;
using harness::TICK_DIVIDER;
using pc::KEY_BUFFER_CAPACITY;
using pc::KEY_ESCAPE;

// Start cells of some agents: goals there land on an agent until it moves.
struct Point {
  int x, y;
};
constexpr std::array<Point, 4> START_CELLS = {
    {{83, 89}, {84, 2}, {18, 84}, {32, 95}}};

// Keys that switch mode: the space bar, Enter, a key whose character is
// Esc's but whose scan code is not, a zero-code entry (skipped by the BIOS,
// switches nothing), arrows and edge codes.
constexpr std::array<std::uint16_t, 10> NAMED_KEYS = {
    0x3920, 0x1C0D, 0x1A1B, 0x0000, 0x4800,
    0x5000, 0x0E08, 0xFFFF, 0x0001, 0x0100};

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // lo..hi, both included.
  int between(int lo, int hi) {
    return lo +
           static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool percent(int p) { return between(1, 100) <= p; }

 private:
  std::uint64_t state_;
};

// What the program will make of the script so far.
struct Model {
  bool simulation = false;
  std::deque<std::uint16_t> buffer;
  std::int64_t simulation_passes = 0;  // since the last tick or entry
  std::int64_t ticks = 0;

  void type(std::uint16_t code) {
    if (buffer.size() < static_cast<std::size_t>(KEY_BUFFER_CAPACITY))
      buffer.push_back(code);
  }
  void run(std::int64_t passes) {
    while (passes > 0 && !buffer.empty()) {
      --passes;
      while (!buffer.empty() && buffer.front() == 0) buffer.pop_front();
      if (buffer.empty()) {
        one_pass();
        continue;
      }
      buffer.pop_front();  // the mode returns it; never Esc here
      simulation = !simulation;
      simulation_passes = 0;
    }
    if (simulation) {
      simulation_passes += passes;
      ticks += simulation_passes / TICK_DIVIDER;
      simulation_passes %= TICK_DIVIDER;
    }
  }

 private:
  void one_pass() {
    if (simulation && ++simulation_passes == TICK_DIVIDER) {
      simulation_passes = 0;
      ++ticks;
    }
  }
};

class Writer {
 public:
  explicit Writer(Random& random) : random_(random) {}

  void mouse(Point p, int buttons) {
    start_line("mouse");
    number(p.x);
    number(p.y);
    if (buttons != 0 || random_.percent(50)) number(buttons);
    end_line();
  }
  void key(std::uint16_t code) {
    start_line("key");
    number(code);
    end_line();
    model.type(code);
  }
  void passes(std::int64_t n) {
    start_line("passes");
    number(n);
    end_line();
    model.run(n);
  }
  void dump(const char* word) {
    start_line(word);
    end_line();
  }
  void comment() { text_ += "# soak\n"; }

  Model model;
  std::string text_;

 private:
  void start_line(const char* word) {
    if (random_.percent(3)) text_ += random_.percent(50) ? " " : "\t";
    text_ += word;
  }
  // Decimal, hexadecimal of either case, sometimes with leading zeros.
  void number(std::int64_t value) {
    text_ += random_.percent(5) ? '\t' : ' ';
    const int form = random_.between(1, 20);
    if (form == 1) text_ += "00";
    if (form <= 17) {
      text_ += std::to_string(value);
      return;
    }
    constexpr char lower[] = "0123456789abcdef";
    constexpr char upper[] = "0123456789ABCDEF";
    const char* digits = form == 18 ? lower : upper;
    std::string hex;
    do {
      hex.insert(hex.begin(), digits[value % 16]);
      value /= 16;
    } while (value > 0);
    text_ += form == 20 ? "0X" : "0x";
    text_ += hex;
  }
  void end_line() {
    if (random_.percent(2)) text_ += "  # note";
    text_ += random_.percent(3) ? "\r\n" : "\n";
  }

  Random& random_;
};

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : random_(seed), out_(random_) {}

  GeneratedSession run(std::int64_t ticks) {
    out_.comment();
    while (out_.model.ticks < ticks) {
      if (out_.model.simulation) {
        simulation_action();
      } else {
        edit_action();
      }
      if (random_.percent(3)) out_.dump("status");
      if (random_.percent(1)) out_.dump("agents");
      if (random_.percent(1) && random_.percent(20)) out_.dump("screen");
    }
    return {std::move(out_.text_), out_.model.ticks};
  }

 private:
  Point anywhere() {
    return {random_.between(0, 319), random_.between(0, 199)};
  }
  // Mostly the arena, sometimes its frame or just beyond it (clamped).
  Point arena_point() {
    if (random_.percent(5)) return anywhere();
    return {random_.between(INTERIOR_MIN_X - 1, INTERIOR_MAX_X + 3),
            random_.between(INTERIOR_MIN_Y - 1, INTERIOR_MAX_Y + 3)};
  }
  static Point clamped(Point p) {
    return {std::clamp(p.x, INTERIOR_MIN_X, INTERIOR_MAX_X),
            std::clamp(p.y, INTERIOR_MIN_Y, INTERIOR_MAX_Y)};
  }
  int stroke_buttons() {
    const int roll = random_.between(1, 100);
    if (roll <= 65) return 1;      // draw
    if (roll <= 85) return 2;      // erase
    if (roll <= 95) return 3;      // both: draw and erase again
    return random_.between(4, 7);  // with the middle button
  }

  // One position a pass along a straight line; a step above one leaves gaps.
  void stroke(Point from, Point to, int buttons) {
    const int step = random_.percent(80) ? 1 : random_.between(2, 4);
    const int length =
        std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
    for (int i = 0; i <= length; i += step) {
      const Point p{from.x + (to.x - from.x) * i / std::max(length, 1),
                    from.y + (to.y - from.y) * i / std::max(length, 1)};
      out_.mouse(p, buttons);
      if ((buttons & 1) != 0) remember_wall(clamped(p));
      out_.passes(random_.percent(90) ? 1 : random_.between(2, 6));
      if (!out_.model.buffer.empty()) return;  // a key is on its way
    }
    out_.mouse(to, 0);
  }

  void remember_wall(Point p) {
    if (walls_.size() < 64) {
      walls_.push_back(p);
    } else {
      walls_[random_.between(0, 63)] = p;
    }
  }

  // A closed outline; its middle becomes a goal the agents cannot reach.
  void box() {
    const int w = random_.between(2, 20), h = random_.between(2, 20);
    const int x0 = random_.between(INTERIOR_MIN_X, INTERIOR_MAX_X - w);
    const int y0 = random_.between(INTERIOR_MIN_Y, INTERIOR_MAX_Y - h);
    const Point corners[] = {
        {x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}, {x0, y0}};
    for (int side = 0; side < 4; ++side) {
      for (int i = 0;; ++i) {
        const Point a = corners[side], b = corners[side + 1];
        const int n = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        if (i >= n) break;
        out_.mouse({a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n}, 1);
        out_.passes(1);
      }
    }
    out_.mouse(corners[0], 0);
    enclosed_ = {x0 + w / 2, y0 + h / 2};
    has_enclosed_ = true;
  }

  void switch_mode() {
    const int roll = random_.between(1, 100);
    int count = 1;
    if (roll > 70) count = random_.between(2, 6);    // typed ahead
    if (roll > 90) count = random_.between(14, 40);  // overflows the buffer
    for (int i = 0; i < count; ++i) {
      std::uint16_t code =
          NAMED_KEYS[random_.between(0, NAMED_KEYS.size() - 1)];
      if (random_.percent(30))
        code = static_cast<std::uint16_t>(random_.next());
      if (code == KEY_ESCAPE) code = 0x1A1B;
      out_.key(code);
    }
    out_.passes(random_.between(1, 3));
  }

  void edit_action() {
    const int roll = random_.between(1, 100);
    if (roll <= 60) {
      stroke(arena_point(), arena_point(), stroke_buttons());
    } else if (roll <= 70) {
      box();
    } else if (roll <= 75) {
      out_.mouse(arena_point(), random_.between(0, 7));  // held still
      out_.passes(random_.between(1, 20));
      out_.mouse(arena_point(), 0);
    } else {
      switch_mode();
    }
  }

  Point goal() {
    const int roll = random_.between(1, 100);
    if (roll <= 40) return arena_point();
    if (roll <= 55 && !walls_.empty()) {
      return walls_[random_.between(0, walls_.size() - 1)];
    }
    if (roll <= 70 && has_enclosed_) return enclosed_;
    if (roll <= 80)
      return START_CELLS[random_.between(0, START_CELLS.size() - 1)];
    if (roll <= 92) return last_goal_;  // where the agents crowd now
    return anywhere();
  }

  void simulation_action() {
    const int roll = random_.between(1, 100);
    if (roll <= 40) {  // click, then let them walk
      last_goal_ = goal();
      out_.mouse(last_goal_, 1);
      out_.passes(random_.between(1, 12));
      out_.mouse(last_goal_, 0);
      out_.passes(random_.between(20, 2500));
    } else if (roll <= 55) {  // drag with the button held
      Point from = goal(), to = goal();
      const int n = random_.between(2, 30);
      for (int i = 0; i <= n; ++i) {
        out_.mouse({from.x + (to.x - from.x) * i / n,
                    from.y + (to.y - from.y) * i / n},
                   1);
        out_.passes(random_.between(1, 10));
      }
      last_goal_ = clamped(to);
      out_.mouse(to, 0);
      out_.passes(random_.between(5, 500));
    } else if (roll <= 65) {  // held on one cell: a probe every tick
      last_goal_ = goal();
      out_.mouse(last_goal_, random_.percent(80) ? 1 : 5);
      out_.passes(random_.between(25, 1500));
      out_.mouse(last_goal_, 0);
    } else if (roll <= 72) {  // buttons that do nothing here
      out_.mouse(arena_point(), random_.percent(50) ? 2 : 6);
      out_.passes(random_.between(5, 200));
      out_.mouse(arena_point(), 0);
    } else if (roll <= 80) {
      out_.passes(random_.between(100, 4000));
    } else {
      switch_mode();
    }
  }

  Random random_;
  Writer out_;
  std::vector<Point> walls_;
  Point enclosed_{60, 60};
  bool has_enclosed_ = false;
  Point last_goal_{60, 60};
};

}  // namespace

GeneratedSession generate_session(std::uint64_t seed, std::int64_t ticks) {
  return Generator(seed).run(ticks);
}

}  // namespace soak
