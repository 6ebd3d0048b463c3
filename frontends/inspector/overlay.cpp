// Drawing the inspector's picture.
#include "frontends/inspector/overlay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

#include "frontends/inspector/font.h"
#include "frontends/inspector/route_tracker.h"
#include "frontends/inspector/tick_replay.h"
#include "harness/world_geometry.h"
#include "pc/front_end.h"

namespace inspector {

using harness::ARENA_HEIGHT;
using harness::ARENA_WIDTH;

// The cast comes before the multiplication, so the byte count is worked out in std::size_t and a
// large picture does not overflow int. Neither size may be negative, since it would turn into a
// huge unsigned count.
RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(width),
      height_(height),
      bytes_(static_cast<std::size_t>(width) * height * 3) {
  // The vector starts zeroed, which is black already, so another colour is what needs a pass over
  // the pixels.
  if (fill != Rgb{0, 0, 0}) fill_rect(0, 0, width, height, fill);
}

// Unlike set, this has no bounds check: the caller must keep x and y inside the image, as
// blend_rect does by clipping its loops first.
Rgb RgbImage::at(int x, int y) const {
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
  return {bytes_[i], bytes_[i + 1], bytes_[i + 2]};
}

void RgbImage::set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 3;
  bytes_[i] = colour.r;
  bytes_[i + 1] = colour.g;
  bytes_[i + 2] = colour.b;
}

// Clips the rectangle to the image, so callers may pass one that hangs over an edge. With x = -2
// and w = 5, columns 0 to 2 are painted. A zero or negative w or h paints nothing.
void RgbImage::fill_rect(int x, int y, int w, int h, Rgb colour) {
  const int x0 = std::max(x, 0);
  const int x1 = std::min(x + w, width_);
  // Has to come before the row loop: with x past the right edge, p would start outside the row it
  // is meant for.
  if (x0 >= x1) return;
  for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row) {
    std::uint8_t* p = bytes_.data() + pixel_index(x0, row);
    for (int column = x0; column < x1; ++column, p += 3) {
      p[0] = colour.r;
      p[1] = colour.g;
      p[2] = colour.b;
    }
  }
}

// A weighted mean in integers whose weights add up to 256, rounded down. For under 100, over 200
// and alpha 64 it is (100 * 192 + 200 * 64) / 256 = 125. Alpha must stay within 0 to 256, or the
// result may not fit a byte. Blending the same cell twice tints it twice, unlike fill_rect.
void RgbImage::blend_rect(int x, int y, int w, int h, Rgb colour, int alpha) {
  const auto mix = [alpha](std::uint8_t under, std::uint8_t over) {
    return static_cast<std::uint8_t>((under * (256 - alpha) + over * alpha) /
                                     256);
  };
  for (int row = std::max(y, 0); row < std::min(y + h, height_); ++row) {
    for (int column = std::max(x, 0); column < std::min(x + w, width_);
         ++column) {
      const Rgb under = at(column, row);
      set(column, row,
          {mix(under.r, colour.r), mix(under.g, colour.g),
           mix(under.b, colour.b)});
    }
  }
}

// The four strips lie inside the w x h rectangle, so a frame outside a cell needs a larger
// rectangle from the caller. The corners are painted twice, which does no harm as the colour is
// opaque.
void RgbImage::outline_rect(int x, int y, int w, int h, Rgb colour,
                            int thickness) {
  fill_rect(x, y, w, thickness, colour);
  fill_rect(x, y + h - thickness, w, thickness, colour);
  fill_rect(x, y, thickness, h, colour);
  fill_rect(x + w - thickness, y, thickness, h, colour);
}

// Stamps a square at one point per pixel of the longer axis, so neighbouring stamps are at most
// one pixel apart on either axis and the line has no gaps. From (0, 0) to (4, 2) there are 4
// steps, and y runs 0, 0, 1, 1, 2. Both end points are stamped.
void RgbImage::draw_line(int x0, int y0, int x1, int y1, Rgb colour,
                         int thickness) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  const int half = thickness / 2;
  for (int i = 0; i <= steps; ++i) {
    // A line whose ends coincide has no steps; the test avoids dividing by zero and leaves a
    // single stamp.
    const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
    const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
    fill_rect(x - half, y - half, thickness, thickness, colour);
  }
}

// Clips in the source's own coordinates, then copies whole runs of a row. With x = -3, a source 10
// wide and an image 5 wide, from is 3 and to is 8, so source columns 3 to 7 land on columns 0 to
// 4. The source should be another image, since memcpy does not allow overlapping ranges.
void RgbImage::paste(const RgbImage& source, int x, int y) {
  const int from = std::max(0, -x);  // the source's first column pasted
  const int to = std::min(source.width(), width_ - x);
  // Without this, a source wholly off to one side would give a negative width, which the cast
  // below turns into an enormous byte count.
  if (from >= to) return;
  const auto bytes = static_cast<std::size_t>(to - from) * 3;
  for (int row = std::max(0, -y); row < std::min(source.height(), height_ - y);
       ++row) {
    std::memcpy(bytes_.data() + pixel_index(x + from, y + row),
                source.bytes_.data() + source.pixel_index(from, row), bytes);
  }
}

// Pasting at the negated corner brings pixel (x, y) to (0, 0) of the part. What paste clips away
// keeps the black that the constructor left.
RgbImage RgbImage::crop(int x, int y, int w, int h) const {
  RgbImage part(w, h);
  part.paste(*this, -x, -y);
  return part;
}

// The pointer carries no length, so the caller must supply a full screen: one byte a pixel, row
// after row, without padding between the rows.
RgbImage screen_image(const std::uint8_t* indexed) {
  const auto& palette = pc::default_palette();
  RgbImage image(pc::SCREEN_WIDTH_PIXELS, pc::SCREEN_HEIGHT_PIXELS);
  for (int y = 0; y < pc::SCREEN_HEIGHT_PIXELS; ++y) {
    for (int x = 0; x < pc::SCREEN_WIDTH_PIXELS; ++x) {
      const pc::Rgb6 entry = palette[indexed[y * pc::SCREEN_WIDTH_PIXELS + x]];
      image.set(x, y,
                {pc::to_8_bit(entry.r), pc::to_8_bit(entry.g),
                 pc::to_8_bit(entry.b)});
    }
  }
  return image;
}

// The arena is the top-left corner of the screen, one pixel a cell, and the screen must be at
// least that large because at does not check. At scale 5, cell (2, 3) becomes columns 10 to 14 and
// rows 15 to 19. The layers rely on this mapping of cell times scale.
RgbImage arena_view(const RgbImage& screen, int scale) {
  RgbImage view(ARENA_WIDTH * scale, ARENA_HEIGHT * scale);
  for (int y = 0; y < ARENA_HEIGHT; ++y) {
    for (int x = 0; x < ARENA_WIDTH; ++x) {
      view.fill_rect(x * scale, y * scale, scale, scale, screen.at(x, y));
    }
  }
  return view;
}

// "all" and "none" count only as the whole string; inside a list they are unknown names like any
// other. A name given twice just sets its flag again.
std::optional<Layers> parse_layers(std::string_view names) {
  if (names == "all") return Layers{};
  // One false for each member of Layers. A member added there but not here would start as true,
  // its default, and so be drawn even for "none".
  Layers layers{false, false, false, false, false, false, false, false};
  if (names == "none") return layers;
  const std::pair<std::string_view, bool Layers::*> table[] = {
      {"states", &Layers::states},       {"goals", &Layers::goals},
      {"all-marks", &Layers::all_marks}, {"leg", &Layers::leg},
      {"marks", &Layers::marks},         {"wall", &Layers::wall},
      {"probes", &Layers::probes},       {"route", &Layers::route},
  };
  while (true) {
    // Without a comma, find gives npos and substr takes the rest, so the last name needs no
    // special case. A trailing comma leaves an empty name, which fails the lookup.
    const std::size_t comma = names.find(',');
    const std::string_view name = names.substr(0, comma);
    const auto* entry =
        std::find_if(std::begin(table), std::end(table),
                     [&](const auto& e) { return e.first == name; });
    if (entry == std::end(table)) return std::nullopt;  // also an empty name
    layers.*(entry->second) = true;
    if (comma == std::string_view::npos) return layers;
    names.remove_prefix(comma + 1);
  }
}

Rgb state_colour(AgentState state) {
  switch (state) {
    case AgentState::at_rest: return {150, 150, 150};
    case AgentState::on_leg: return {255, 215, 0};
    case AgentState::following_left: return {255, 80, 255};
    case AgentState::following_right: return {60, 230, 60};
  }
  // Reached only by a value that is none of the enumerators. Leaving out a default case lets a
  // compiler warn when a new state has no colour.
  return {0, 0, 0};
}

// A side other than FOLLOW_LEFT counts as right; there is no error value.
Rgb probe_colour(std::int32_t side) {
  return state_colour(side == harness::FOLLOW_LEFT
                          ? AgentState::following_left
                          : AgentState::following_right);
}

namespace {

void draw_goal(RgbImage& view, int scale, std::int32_t x, std::int32_t y) {
  // A ring one cell out from the goal cell, open at the cell itself.
  const int thickness = std::max(1, scale / 4);
  view.outline_rect((x - 1) * scale, (y - 1) * scale, 3 * scale, 3 * scale,
                    GOAL_COLOUR, thickness);
}

// Whether draw_marks tints the cell.
bool mark_drawn(const harness::WorldSnapshot& world, const Layers& layers,
                std::int32_t chosen_id, std::int32_t x, std::int32_t y) {
  // Zero means no mark. Leaving early also keeps the chosen_id of 0, passed when no agent is
  // chosen, from matching unmarked cells.
  const std::int32_t mark = world.mark_at(x, y);
  if (mark == 0) return false;
  return (mark == chosen_id && layers.marks) || layers.all_marks;
}

void draw_marks(RgbImage& view, int scale, const harness::WorldSnapshot& world,
                const Layers& layers, std::int32_t chosen_id) {
  for (std::int32_t x = 0; x < ARENA_WIDTH; ++x) {
    for (std::int32_t y = 0; y < ARENA_HEIGHT; ++y) {
      if (!mark_drawn(world, layers, chosen_id, x, y)) continue;
      // With marks off and all_marks on, the chosen agent's cells take the fainter tint of the
      // others. The stronger one needs both the id and the marks layer.
      if (world.mark_at(x, y) == chosen_id && layers.marks) {
        view.blend_rect(x * scale, y * scale, scale, scale, MARK_COLOUR, 170);
      } else {
        view.blend_rect(x * scale, y * scale, scale, scale, OTHER_MARK_COLOUR,
                        110);
      }
    }
  }
}

void draw_states(RgbImage& view, int scale, const harness::WorldSnapshot& world,
                 const Layers& layers, std::int32_t chosen_id) {
  // Agent ids start at 1 and index the array directly, so element 0 is skipped.
  for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
    const harness::Agent& agent = world.agents[static_cast<std::size_t>(id)];
    if (agent.x == 0) continue;  // not placed yet
    // On a marked cell the mark shows as a frame around the state.
    const bool marked = mark_drawn(world, layers, chosen_id, agent.x, agent.y);
    // Draws the state smaller where mark_drawn says there is a tint below, as the opaque fill
    // would otherwise hide it. At scale 12 the inset is 2 and the state covers 8 x 8 pixels. Below
    // scale 6 there is no room for a frame and the state fills the cell.
    const int inset = marked && scale >= 6 ? scale / 6 : 0;
    view.fill_rect(agent.x * scale + inset, agent.y * scale + inset,
                   scale - 2 * inset, scale - 2 * inset,
                   state_colour(classify_agent(agent)));
  }
}

void draw_leg(RgbImage& view, int scale, const AgentView& chosen) {
  const int dot = std::max(1, scale / 2);
  // Centres the dot, with an odd spare pixel going to the left and top: at scale 5 the dot is 2
  // wide and starts at pixel 2.
  const int inset = (scale - dot + 1) / 2;
  for (const Cell& cell : chosen.leg) {
    view.fill_rect(cell.x * scale + inset, cell.y * scale + inset, dot, dot,
                   LEG_COLOUR);
  }
}

// The obstacle as the step marked it, then each probe's cells as a dot in
// its side's colour (the right one smaller, so a cell both walked shows
// both), and a frame round the cell where each walk stopped.
void draw_race(RgbImage& view, int scale, const StepStory& race) {
  for (const Cell& cell : race.obstacle) {
    view.blend_rect(cell.x * scale, cell.y * scale, scale, scale, MARK_COLOUR,
                    150);
  }
  // Left goes first, as its larger dot would cover the right one. At scale 8 the dots are 6 and 4
  // pixels, which leaves a rim of the left colour round the right dot.
  for (const auto* walk : {&race.left, &race.right}) {
    // A walk may be absent or hold no cells; calling back() on an empty list below would be
    // undefined.
    if (!*walk || (*walk)->cells.empty()) continue;
    const bool left = (*walk)->side == harness::FOLLOW_LEFT;
    const int dot = std::max(1, left ? scale * 3 / 4 : scale / 2);
    const int inset = (scale - dot + 1) / 2;
    const Rgb colour = probe_colour((*walk)->side);
    for (const Cell& cell : (*walk)->cells) {
      view.fill_rect(cell.x * scale + inset, cell.y * scale + inset, dot, dot,
                     colour);
    }
    const Cell end = (*walk)->cells.back();
    view.outline_rect(end.x * scale, end.y * scale, scale, scale, colour,
                      std::max(1, scale / 5));
  }
}

// The dot should be no larger than scale, or it spills into the neighbouring cells.
void draw_cells(RgbImage& view, int scale, const std::vector<Cell>& cells,
                Rgb colour, int dot) {
  const int inset = (scale - dot + 1) / 2;
  for (const Cell& cell : cells) {
    view.fill_rect(cell.x * scale + inset, cell.y * scale + inset, dot, dot,
                   colour);
  }
}

// The shortest route from where the agent set out, under the trail it
// walked; when it gave up or found no route with its goal reachable, the
// shortest route on from where it stands as well.
void draw_route(RgbImage& view, int scale, const AgentView& chosen) {
  // Dereferenced unchecked: draw_layers calls this only when chosen.route is set.
  const AgentRoute& route = *chosen.route;
  if (route.outcome == RouteOutcome::no_goal || !route.field) return;
  const int wide = std::max(1, scale * 3 / 4);
  const int narrow = std::max(1, scale / 2);
  // The wide dots go down before the narrow trail, so a cell that lies on both shows the trail
  // inside the shortest route.
  draw_cells(view, scale, route.field->route_from(route.origin),
             SHORTEST_ROUTE_COLOUR, wide);
  if (route.missed()) {
    draw_cells(view, scale,
               route.field->route_from({chosen.record.x, chosen.record.y}),
               SHORTEST_ROUTE_COLOUR, wide);
  }
  draw_cells(view, scale, route.trail, TRAIL_COLOUR, narrow);
}

void draw_wall(RgbImage& view, int scale, const AgentView& chosen) {
  const int thickness = std::max(1, scale / 4);
  view.outline_rect(chosen.wall.x * scale, chosen.wall.y * scale, scale, scale,
                    WALL_CELL_COLOUR, thickness);
  // The heading: from the agent's cell one cell onwards.
  const auto step = harness::DIRECTION_STEP[chosen.heading & 7];
  const int cx = chosen.record.x * scale + scale / 2;
  const int cy = chosen.record.y * scale + scale / 2;
  const int tx = cx + step.dx * scale * 3 / 2;
  const int ty = cy + step.dy * scale * 3 / 2;
  // The line starts clear of the agent's cell and stops one and a half cells from its centre. At
  // scale 8 that is from 6 to 12 pixels out for a heading along one axis.
  view.draw_line(cx + step.dx * (scale / 2 + thickness),
                 cy + step.dy * (scale / 2 + thickness), tx, ty, CHOSEN_COLOUR,
                 thickness);
  view.fill_rect(tx - thickness, ty - thickness, 3 * thickness, 3 * thickness,
                 CHOSEN_COLOUR);
}

}  // namespace

// Later layers paint over earlier ones, so the order of the calls is part of the picture: tints
// first, then states, routes and walks, and the outlines last. The view must be the whole arena at
// this scale, since cells are placed from its top-left corner.
void draw_layers(RgbImage& view, int scale, const harness::WorldSnapshot& world,
                 const Layers& layers, const AgentView* chosen) {
  // The states inside the marks: an agent beside a wall is part of its
  // obstacle, and shows both.
  const std::int32_t chosen_id = chosen ? chosen->id : 0;
  if (layers.all_marks || (layers.marks && chosen)) {
    draw_marks(view, scale, world, layers, chosen_id);
  }
  if (layers.states) draw_states(view, scale, world, layers, chosen_id);
  if (chosen && chosen->route && layers.route) {
    draw_route(view, scale, *chosen);
  }
  if (chosen && layers.leg) draw_leg(view, scale, *chosen);
  if (chosen && chosen->race && layers.probes) {
    draw_race(view, scale, *chosen->race);
  }
  if (layers.goals) {
    // A set, so that agents sharing a goal give one ring between them.
    std::set<std::pair<std::int32_t, std::int32_t>> goals;
    for (std::int32_t id = 1; id <= harness::AGENT_COUNT; ++id) {
      const harness::Agent& agent = world.agents[static_cast<std::size_t>(id)];
      if (classify_agent(agent) != AgentState::at_rest) {
        goals.insert({agent.goal_x, agent.goal_y});
      }
    }
    for (const auto& [x, y] : goals) draw_goal(view, scale, x, y);
  }
  if (chosen) {
    if (layers.wall && chosen->has_wall) draw_wall(view, scale, *chosen);
    const int thickness = std::max(1, scale / 4);
    // Lies outside the cell, so the state and marks inside stay visible: at scale 8 it is a 12 x
    // 12 square starting 2 pixels to the left and above. It is drawn for a chosen agent even when
    // all the layers are off.
    view.outline_rect(chosen->record.x * scale - thickness,
                      chosen->record.y * scale - thickness,
                      scale + 2 * thickness, scale + 2 * thickness,
                      CHOSEN_COLOUR, thickness);
  }
}

void draw_text(RgbImage& image, int x, int y, std::string_view text, Rgb colour,
               int scale) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& rows = glyph(text[i]);
    const int left = x + static_cast<int>(i) * (GLYPH_WIDTH + 1) * scale;
    for (int row = 0; row < GLYPH_HEIGHT; ++row) {
      for (int column = 0; column < GLYPH_WIDTH; ++column) {
        // The leftmost column is the highest of the row's GLYPH_WIDTH low bits. Clear bits paint
        // nothing, so the background shows through.
        if (rows[static_cast<std::size_t>(row)] &
            (1u << (GLYPH_WIDTH - 1 - column))) {
          image.fill_rect(left + column * scale, y + row * scale, scale, scale,
                          colour);
        }
      }
    }
  }
}

// Counts the blank column after the last character too, matching the advance in draw_text.
int text_width(std::size_t characters, int scale) {
  return static_cast<int>(characters) * (GLYPH_WIDTH + 1) * scale;
}

RgbImage inspector_view(const RgbImage& screen,
                        const harness::WorldSnapshot& world,
                        const Layers& layers, const AgentView* chosen,
                        const std::vector<PanelLine>& panel, int scale,
                        const CellRect& region, int text_scale) {
  const int line_height = (GLYPH_HEIGHT + 4) * text_scale;
  const int swatch_room = (GLYPH_HEIGHT + 3) * text_scale;
  const int margin = 6 * text_scale;
  RgbImage whole = arena_view(screen, scale);
  // Layers go on before the crop, so a ring or frame that belongs to a cell just outside the
  // region still shows where it reaches in.
  draw_layers(whole, scale, world, layers, chosen);
  // The region's corners are inclusive, hence the + 1: columns 10 to 19 at scale 8 give 80 pixels.
  const RgbImage arena = whole.crop(region.x0 * scale, region.y0 * scale,
                                    (region.x1 - region.x0 + 1) * scale,
                                    (region.y1 - region.y0 + 1) * scale);
  const int panel_width =
      2 * margin + swatch_room + text_width(PANEL_CHARACTERS, text_scale);
  const int panel_height =
      2 * margin + static_cast<int>(panel.size()) * line_height;
  // As high as the taller of the two halves, so no panel line is lost below the arena; the area
  // left over keeps the panel's background.
  RgbImage view(arena.width() + panel_width,
                std::max(arena.height(), panel_height), PANEL_BACKGROUND);
  view.paste(arena, 0, 0);
  int y = margin;
  const int left = arena.width() + margin;
  for (const PanelLine& line : panel) {
    if (line.swatch) {
      view.fill_rect(left, y, GLYPH_HEIGHT * text_scale,
                     GLYPH_HEIGHT * text_scale, *line.swatch);
    }
    // The room for a swatch is kept whether or not there is one, so the texts line up. Text longer
    // than PANEL_CHARACTERS runs into the margin and is then clipped at the image's edge.
    draw_text(view, left + swatch_room, y, line.text, line.colour, text_scale);
    y += line_height;
  }
  return view;
}

}  // namespace inspector
