// The panel's lines.
#include "frontends/inspector/panel.h"

#include <cstdio>
#include <string>

#include "frontends/inspector/route_tracker.h"
#include "frontends/inspector/tick_replay.h"

namespace inspector {

namespace {

constexpr Rgb HEADING_COLOUR = {255, 255, 255};
constexpr Rgb TEXT_COLOUR = {210, 210, 210};

std::string number(std::int64_t value) { return std::to_string(value); }

// A missing value becomes "-", so the line keeps its place in the panel. The format must take
// exactly one double; snprintf cuts the result to 31 characters.
std::string decimal(const std::optional<double>& value, const char* format) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

std::string cell(std::int32_t x, std::int32_t y) {
  return number(x) + "," + number(y);
}

void add(std::vector<PanelLine>& lines, std::string text,
         Rgb colour = TEXT_COLOUR, std::optional<Rgb> swatch = std::nullopt) {
  lines.push_back({std::move(text), colour, swatch});
}

// Text longer than a line, broken at spaces; the lines after the first
// are indented by two.
void add_wrapped(std::vector<PanelLine>& lines, const std::string& text,
                 Rgb colour = TEXT_COLOUR,
                 std::optional<Rgb> swatch = std::nullopt) {
  // The swatch goes with the first line and is then cleared, so one entry shows one square however
  // many lines it takes. An empty text adds no line at all.
  for (std::string& line : wrap_text(text, PANEL_CHARACTERS)) {
    add(lines, std::move(line), colour, swatch);
    swatch.reset();
  }
}

// Uses the same colours as draw_race, so the swatches serve as a key to the picture. A walk that
// did not take place is left out, and so is an empty decision.
void add_race(std::vector<PanelLine>& lines, const StepStory& race) {
  add(lines,
      "it marked " + number(static_cast<std::int64_t>(race.obstacle.size())) +
          " cells from " + cell(race.marked_from.x, race.marked_from.y),
      TEXT_COLOUR, MARK_COLOUR);
  for (const auto* walk : {&race.left, &race.right}) {
    if (!*walk) continue;
    add_wrapped(lines, probe_text(**walk), TEXT_COLOUR,
                probe_colour((*walk)->side));
  }
  const std::string decision = decision_text(race);
  if (!decision.empty()) add_wrapped(lines, decision, HEADING_COLOUR);
}

// The two outcomes are independent: both lines, one or neither may appear.
void add_lasting(std::vector<PanelLine>& lines, const LastingOutcomes& kept) {
  if (kept.give_up) {
    add_wrapped(lines, "gave up in tick " + number(kept.give_up->tick) + ": " +
                           reason_text(kept.give_up->kind));
  }
  if (kept.detour) {
    add_wrapped(
        lines,
        "last detour: " +
            std::string(kept.detour->kind == StepKind::detour_left ? "left"
                                                                   : "right") +
            ", in tick " + number(kept.detour->tick));
  }
}

// Moves against the shortest route, and how the route ended; a failure
// with the goal reachable said plainly, from where the agent stands.
void add_route(std::vector<PanelLine>& lines, const AgentRoute& route,
               const harness::Agent& now) {
  std::string figures = "steps " + number(route.steps) + ", shortest ";
  if (!route.reachable()) {
    figures += "unreachable";
  } else {
    figures += number(route.shortest);
    // The ratio is optional even for a reachable goal, and is left out when there is none.
    if (const auto ratio = route.ratio()) {
      figures += ", ratio " + decimal(ratio, "%.2f");
    }
  }
  add_wrapped(lines, figures, TEXT_COLOUR, SHORTEST_ROUTE_COLOUR);
  // Measured from the cell where the agent stands now, while route.shortest belongs to the route
  // as a whole. Without a field it counts as unreachable.
  const std::int32_t left =
      route.field ? route.field->steps_from({now.x, now.y}) : UNREACHABLE;
  std::string said;
  switch (route.outcome) {
    case RouteOutcome::arrived:
      said = "arrived in tick " + number(route.ended_in_tick);
      break;
    case RouteOutcome::gave_up:
      // Giving up in the crowd has its own wording and leaves the switch here. Otherwise control
      // falls into the no_route case, which tests the outcome again to pick its opening words.
      if (route.in_crowd) {
        said = "gave up in the crowd on its goal, " + number(left) +
               " steps from it";
        break;
      }
      [[fallthrough]];
    case RouteOutcome::no_route:
      said =
          route.outcome == RouteOutcome::gave_up ? "gave up" : "found no route";
      said += left == UNREACHABLE ? ": the goal cannot be reached"
                                  : ", though the goal is reachable in " +
                                        number(left) + " steps";
      break;
    case RouteOutcome::stopped: said = "stopped before its goal"; break;
    // Taken while the route is still under way. A no_goal route would land here too, but
    // add_chosen filters it out before the call.
    default: said = "on its way since tick " + number(route.set_in_tick);
  }
  add_wrapped(lines, said, route.missed() ? HEADING_COLOUR : TEXT_COLOUR,
              TRAIL_COLOUR);
}

void add_chosen(std::vector<PanelLine>& lines, const AgentView& chosen,
                const TickReport* last_tick) {
  const harness::Agent& a = chosen.record;
  add(lines,
      "agent " + number(chosen.id) + ": " +
          std::string(state_name(chosen.state)),
      HEADING_COLOUR, state_colour(chosen.state));
  add(lines, "cell " + cell(a.x, a.y) + ", goal " + cell(a.goal_x, a.goal_y),
      TEXT_COLOUR, GOAL_COLOUR);
  add(lines,
      "leg from " + cell(a.leg_x, a.leg_y) + ", step " + number(a.leg_steps),
      TEXT_COLOUR, LEG_COLOUR);
  if (chosen.has_wall) {
    add(lines,
        "wall " + cell(a.wall_x, a.wall_y) + ", heading " +
            std::string(direction_name(a.heading)),
        TEXT_COLOUR, WALL_CELL_COLOUR);
  }
  add(lines,
      "cells holding its mark: " +
          number(static_cast<std::int64_t>(chosen.marked.size())),
      TEXT_COLOUR, MARK_COLOUR);
  // A report numbered 0 stands for no tick yet, so its outcomes are not read. They are indexed by
  // agent id directly.
  if (last_tick && last_tick->number > 0) {
    add(lines,
        "last tick: " +
            std::string(outcome_name(
                last_tick->outcomes[static_cast<std::size_t>(chosen.id)])));
  }
  // The route before the race: the live view's panel has room for so many
  // lines, and a long race is cut off at its end.
  if (chosen.route && chosen.route->outcome != RouteOutcome::no_goal) {
    add_route(lines, *chosen.route, a);
  }
  if (chosen.race) add_race(lines, *chosen.race);
  if (chosen.lasting) add_lasting(lines, *chosen.lasting);
}

}  // namespace

// Fills lines greedily and moves a word down when it would pass the width. At width 10, "one two
// three" gives "one two" and "  three", as 7 + 1 + 5 is more than 10. A word is never split, so
// one longer than the width makes an overlong line. Empty text gives an empty list.
std::vector<std::string> wrap_text(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // After the last word this points past the end of the text, which ends the loop.
    start = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      // The indent counts towards the next line's width. The word is appended straight after it,
      // without a further space.
      line = "  ";
    } else if (!line.empty()) {
      line += ' ';
    }
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Continuation lines are padded by the prefix's length, so the ids stay in one column. With the
// prefix "gave up: ", width 15 and ids 12, 34 and 56, the first line is "gave up: 12 34" with 14
// characters; 56 would make it 17 and goes below, after nine spaces.
std::vector<std::string> id_lines(std::string_view prefix,
                                  const std::vector<std::int32_t>& ids,
                                  std::size_t width) {
  std::vector<std::string> lines;
  std::string line(prefix);
  if (ids.empty()) return {line + "none"};
  // The line starts with the prefix, so its being empty cannot tell whether an id is on it yet.
  // The flag also lets the first id of a line in without a width check, so a narrow width never
  // yields a line without ids.
  bool line_has_ids = false;
  for (std::int32_t id : ids) {
    const std::string word = number(id);
    if (line_has_ids && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line = std::string(prefix.size(), ' ');
      line_has_ids = false;
    }
    if (line_has_ids) line += ' ';
    line += word;
    line_has_ids = true;
  }
  lines.push_back(line);
  return lines;
}

// Builds the list from top to bottom in display order, with empty lines as gaps. The chosen agent
// comes last because its part varies in length, so the lines above it do not shift when it grows.
std::vector<PanelLine> panel_lines(const PanelInputs& inputs) {
  std::vector<PanelLine> lines;
  add(lines,
      "mode: " + std::string(mode_name(inputs.mode)) +
          (inputs.pace.paused ? " (paused)" : ""),
      HEADING_COLOUR);
  add(lines, "");
  for (std::size_t s = 0; s < AGENT_STATE_COUNT; ++s) {
    // Relies on the states being numbered from 0 without gaps, in the same order as counts.
    const auto state = static_cast<AgentState>(s);
    std::string text(state_name(state));
    // Pads the name to 18 characters so the counts line up; a longer name would be cut.
    text.resize(18, ' ');
    add(lines, text + number(inputs.counts[s]), TEXT_COLOUR,
        state_colour(state));
  }
  add(lines, "");
  const TickReport* tick = inputs.last_tick;
  // Both a null report and one numbered 0 lead to the "no movement tick" line.
  if (tick && tick->number > 0) {
    add(lines,
        "tick " + number(tick->number) +
            (tick->retargeted ? " (everyone re-aimed)" : ""),
        HEADING_COLOUR);
    for (const auto& [outcome, prefix] :
         {std::pair{StepOutcome::gave_up, "gave up: "},
          std::pair{StepOutcome::no_route, "no route: "}}) {
      // id_lines returns at least one line, "none" when no agent had that outcome, so both
      // headings are always shown after a tick.
      for (std::string& text :
           id_lines(prefix, tick->ids_with(outcome), PANEL_CHARACTERS)) {
        add(lines, std::move(text));
      }
    }
  } else {
    add(lines, "no movement tick seen yet", HEADING_COLOUR);
  }
  add(lines, "");
  add(lines, "ticks/s: " + decimal(inputs.pace.ticks_per_second, "%.1f"));
  // Three cases: no pace gives "-", a pace of 0 means no limit, and other values are shown as
  // passes per second. The optional has to be tested before its value, since 0 is a valid pace.
  add(lines, "pace: " + (inputs.pace.pace
                             ? (*inputs.pace.pace == 0
                                    ? std::string("as fast as possible")
                                    : number(*inputs.pace.pace) + " passes/s")
                             : std::string("-")));
  add(lines, "last tick: " + decimal(inputs.pace.last_tick_ms, "%.3f") + " ms");
  if (inputs.chosen) {
    add(lines, "");
    add_chosen(lines, *inputs.chosen, tick);
  }
  return lines;
}

}  // namespace inspector
