// The tick worked out again, step by step, on copies, by the navigation's
// reference rules.
#include "frontends/inspector/tick_replay.h"

#include "harness/reference_step.h"
#include "harness/world_geometry.h"
#include "harness/world_snapshot.h"

namespace inspector {

using harness::Agent;
using harness::FOLLOW_LEFT;
using harness::FOLLOW_RIGHT;
using harness::NO_ROUTE;
using harness::PROBE_LIMIT;

// Per probe walk, the headings seen at each cell: bit h of headings[i]
// counts only while walk_of[i] holds the current walk's number.
struct TickReplay::Scratch {
  // Entries start at 0 while the first walk is numbered 1, so a fresh table matches no walk.
  // Raising the number makes old entries stale at once, which spares clearing both tables before
  // each probe.
  std::vector<std::int32_t> walk_of =
      std::vector<std::int32_t>(harness::ARENA_WIDTH * harness::ARENA_HEIGHT);
  std::vector<std::uint8_t> headings =
      std::vector<std::uint8_t>(harness::ARENA_WIDTH * harness::ARENA_HEIGHT);
  std::int32_t walk = 0;
};

namespace {

bool at_goal(const Agent& agent) {
  return agent.x == agent.goal_x && agent.y == agent.goal_y;
}

// What the reference tells of one step, written into its story as it
// comes: the probes' cells and how each walk ended are what the inspector
// adds. A walk that comes back to a cell with a heading it had there goes
// round in a circle from then on; its story ends at that step, though the
// probe itself walks on to its limit.
class StoryWatch final : public harness::StepWatch {
 public:
  // Keeps references to the story and the scratch tables, so both have to outlive the watch.
  StoryWatch(StepStory& story, TickReplay::Scratch& scratch, bool detail)
      : story_(story), scratch_(scratch), detail_(detail) {}

  std::int32_t how() const { return how_; }

  void marked(std::int32_t x, std::int32_t y) override {
    story_.marked = true;
    story_.marked_from = {x, y};
  }

  void probe_stepped(std::int32_t side, std::int32_t x, std::int32_t y,
                     std::int32_t heading) override {
    Walked& walked = walked_on(side);
    // After a repeat the story is frozen: steps, cells and last stay as the repeating step left
    // them. A walk that repeats at step 37 keeps steps at 37 however far the probe goes on.
    if (walked.repeated) return;
    ProbeWalk& walk = **walked.walk;
    ++walk.steps;
    if (detail_) walk.cells.push_back({x, y});
    walked.last = {x, y};
    walked.repeated = seen_before({x, y}, heading);
  }

  void probes_counted(std::int32_t left_count,
                      std::int32_t right_count) override {
    // Going through walked_on creates the walk of a probe that never took a step, so after this
    // call the story holds both walks, each with a count and an end.
    end(walked_on(FOLLOW_LEFT), left_count);
    end(walked_on(FOLLOW_RIGHT), right_count);
  }

  void step_taken(std::int32_t how) override { how_ = how; }

 private:
  struct Walked {
    std::optional<ProbeWalk>* walk;
    Cell last{};
    bool repeated = false;
  };

  // Gives the record of the walk on this side, starting it at its first report. Both sides share
  // one current walk number, so the reference has to report one probe's steps completely before
  // the other's; interleaved steps would be checked for repeats under the wrong number.
  Walked& walked_on(std::int32_t side) {
    Walked& walked = side == FOLLOW_LEFT ? left_ : right_;
    if (!walked.walk->has_value()) {
      walked.walk->emplace();
      (*walked.walk)->side = side;
      ++scratch_.walk;
    }
    return walked;
  }

  // How a walk ended, from its count and its last step.
  static void end(Walked& walked, std::int32_t count) {
    ProbeWalk& walk = **walked.walk;
    walk.count = count;
    // The order of these tests matters. A count other than NO_ROUTE settles the matter first. A
    // repeat comes before the step limit, because the frozen steps no longer tell how far the
    // probe went. The interior test needs at least one step, since last is otherwise still its
    // default (0, 0) and not a cell of the walk.
    if (count != NO_ROUTE) {
      walk.end = ProbeEnd::clear_line;
    } else if (walked.repeated) {
      walk.end = ProbeEnd::repeated_state;
    } else if (walk.steps > 0 &&
               !harness::is_interior(walked.last.x, walked.last.y)) {
      walk.end = ProbeEnd::leaves_interior;
    } else if (walk.steps == PROBE_LIMIT) {
      walk.end = ProbeEnd::out_of_steps;
    } else {
      walk.end = ProbeEnd::no_wall_step;
    }
  }

  // Records the heading at this cell and tells whether the current walk already had it there.
  // Headings have to be 0 to 7 to fit the eight bits. For example, heading 3 stores 8; coming back
  // with heading 5 makes it 40 and is no repeat, but coming back with 3 again is.
  bool seen_before(Cell cell, std::int32_t heading) {
    const std::size_t i = harness::WorldSnapshot::index(cell.x, cell.y);
    const auto bit = static_cast<std::uint8_t>(1u << heading);
    // An entry from an earlier walk is overwritten, not merged, or that walk's headings would pass
    // for repeats in this one.
    if (scratch_.walk_of[i] != scratch_.walk) {
      scratch_.walk_of[i] = scratch_.walk;
      scratch_.headings[i] = bit;
      return false;
    }
    const bool seen = (scratch_.headings[i] & bit) != 0;
    scratch_.headings[i] |= bit;
    return seen;
  }

  StepStory& story_;
  TickReplay::Scratch& scratch_;
  const bool detail_;
  // These initialisers take addresses inside story_, so story_ has to stay declared above them:
  // members are initialised in order of declaration.
  Walked left_{&story_.left};
  Walked right_{&story_.right};
  std::int32_t how_ = 0;
};

// Turns the reference's code into a kind, using the record after the step where the code alone is
// not enough: a leg step is an arrival only if it ended on the goal, and a detour's side is read
// from follow.
StepKind kind_of(std::int32_t how, const Agent& after) {
  switch (how) {
    case harness::STEP_ALONG_LEG:
      return at_goal(after) ? StepKind::arrived : StepKind::moved;
    case harness::STEP_GOAL_IN_OBSTACLE:
      return StepKind::gave_up_goal_in_obstacle;
    case harness::STEP_NO_ROUTE: return StepKind::no_route;
    case harness::STEP_DETOUR:
      return after.follow == FOLLOW_LEFT ? StepKind::detour_left
                                         : StepKind::detour_right;
    case harness::STEP_LINE_CLEAR: return StepKind::new_leg_line_clear;
    case harness::STEP_NO_WALL_STEP: return StepKind::new_leg_no_wall_step;
    case harness::STEP_LEAVES_INTERIOR:
      return StepKind::gave_up_leaving_interior;
    case harness::STEP_ALONG_WALL: return StepKind::followed;
    default: return StepKind::resting;
  }
}

}  // namespace

// Folds the finer kinds into outcomes: both ways of giving up become one, and so do both ways of
// starting a new leg. The switch has no default, so a compiler that checks enum switches can point
// out a kind added without a case.
StepOutcome outcome_of(StepKind kind) {
  switch (kind) {
    case StepKind::resting: return StepOutcome::resting;
    case StepKind::moved: return StepOutcome::moved;
    case StepKind::arrived: return StepOutcome::arrived;
    case StepKind::gave_up_goal_in_obstacle:
    case StepKind::gave_up_leaving_interior: return StepOutcome::gave_up;
    case StepKind::no_route: return StepOutcome::no_route;
    case StepKind::detour_left: return StepOutcome::detour_left;
    case StepKind::detour_right: return StepOutcome::detour_right;
    case StepKind::followed: return StepOutcome::followed;
    case StepKind::new_leg_line_clear:
    case StepKind::new_leg_no_wall_step: return StepOutcome::new_leg;
  }
  return StepOutcome::resting;
}

TickReplay::TickReplay(const harness::WorldSnapshot& before)
    : world_(std::make_unique<harness::WorldSnapshot>(before)),
      scratch_(std::make_unique<Scratch>()) {
  world_->marks.fill(0);
}

// Defined here, where Scratch is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
TickReplay::~TickReplay() = default;

// Steps exactly one agent and moves next_id_ on, so stories come in id order. Call it only while
// next_id() is at most AGENT_COUNT.
StepStory TickReplay::step(bool detail) {
  StepStory story;
  story.id = next_id_++;
  const auto i = static_cast<std::size_t>(story.id);
  // Copied before the reference runs, as the step changes the record in place.
  story.before = world_->agents[i];
  StoryWatch watch(story, *scratch_, detail);
  harness::reference_agent_step(*world_, story.id, &watch);
  story.after = world_->agents[i];
  story.kind = kind_of(watch.how(), story.after);
  // No earlier step of the tick writes id: its marks are the obstacle.
  if (detail && story.marked) story.obstacle = marked_cells(*world_, story.id);
  return story;
}

namespace {

// Each step's way, by id, in a batch of steps.
class WaysWatch final : public harness::StepWatch {
 public:
  // The reference has to announce each step here before step_taken, which files its code under the
  // last id announced.
  void step_began(std::int32_t id) override { id_ = id; }
  void step_taken(std::int32_t how) override {
    how_[static_cast<std::size_t>(id_)] = how;
  }
  std::int32_t how(std::int32_t id) const {
    return how_[static_cast<std::size_t>(id)];
  }

 private:
  std::int32_t id_ = 0;
  std::array<std::int32_t, harness::AGENT_COUNT + 1> how_{};
};

}  // namespace

// Runs the agents in one batch, then works out their kinds. With next_id_ 1 and id 5, agents 1 to
// 4 step, kinds[1] to kinds[4] are written and next_id_ becomes 5. An id of AGENT_COUNT + 1
// finishes the tick. An id already reached does nothing, since a replay cannot go back.
void TickReplay::step_to(
    std::int32_t id, std::array<StepKind, harness::AGENT_COUNT + 1>& kinds) {
  if (id <= next_id_) return;
  WaysWatch ways;
  harness::reference_agent_steps(*world_, next_id_, id - 1, &ways);
  for (std::int32_t i = next_id_; i < id; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // The records are read after the whole batch, which relies on later agents' steps leaving the
    // records of earlier ones alone.
    kinds[at] = kind_of(ways.how(i), world_->agents[at]);
  }
  next_id_ = id;
}

void TickReplay::step_to(std::int32_t id) {
  if (id <= next_id_) return;
  harness::reference_agent_steps(*world_, next_id_, id - 1);
  next_id_ = id;
}

// id has to be from 1 to AGENT_COUNT. step_to leaves next_id() at id, so the detailed step after
// it is that agent's own.
StepStory explain_step(const harness::WorldSnapshot& before, std::int32_t id) {
  TickReplay replay(before);
  replay.step_to(id);
  return replay.step(true);
}

namespace {

std::string side_name(std::int32_t side) {
  return side == FOLLOW_LEFT ? "left" : "right";
}

}  // namespace

std::string probe_text(const ProbeWalk& walk) {
  const std::string steps = std::to_string(walk.steps);
  std::string text = side_name(walk.side) + ": ";
  switch (walk.end) {
    case ProbeEnd::clear_line:
      // Uses count, the number the decision compares, while the other endings report steps, which
      // includes the stopping step.
      return text + "clear line after " + std::to_string(walk.count) + " steps";
    case ProbeEnd::no_wall_step:
      return text + "no wall step after " + steps + " steps";
    case ProbeEnd::leaves_interior:
      return text + "would leave the interior at step " + steps;
    case ProbeEnd::repeated_state:
      return text + "repeated its state at step " + steps;
    case ProbeEnd::out_of_steps: return text + "no route, " + steps + " steps";
  }
  return text;
}

std::string decision_text(const StepStory& story) {
  // A step that ran no probes has nothing to decide.
  if (!story.left || !story.right) return "";
  const std::int32_t left = story.left->count;
  const std::int32_t right = story.right->count;
  if (left == NO_ROUTE && right == NO_ROUTE) {
    return "no route either side: new leg here";
  }
  // Both sides without a route were handled above, so a tie here is between two real counts. The
  // NO_ROUTE tests follow before the numbers are printed, so that this marker never appears as a
  // step count. Counts of 9 left and 3 right give "right wins: 3 < 9".
  if (left == right) return "right wins the tie";
  if (left == NO_ROUTE) return "right wins: left found no route";
  if (right == NO_ROUTE) return "left wins: right found no route";
  const std::string l = std::to_string(left);
  const std::string r = std::to_string(right);
  return left < right ? "left wins: " + l + " < " + r
                      : "right wins: " + r + " < " + l;
}

std::string reason_text(StepKind kind) {
  switch (kind) {
    case StepKind::gave_up_goal_in_obstacle:
      return "the goal was inside the obstacle it marked";
    case StepKind::gave_up_leaving_interior:
      return "its next wall step would leave the interior";
    case StepKind::no_route: return "neither probe found a route";
    case StepKind::new_leg_line_clear: return "the line to the goal came clear";
    case StepKind::new_leg_no_wall_step: return "it found no wall step";
    default: return "";
  }
}

}  // namespace inspector
