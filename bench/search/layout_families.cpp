// The layout families and their mutations.
#include "bench/search/layout_families.h"

#include <algorithm>

namespace bench {

using namespace handrail;

namespace {

// Both ends are included, and low must not be above high. The standard does not fix how the
// distribution uses the generator, so a seed is only sure to repeat its layouts with the same
// standard library.
std::int32_t pick(Random& random, std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(random);
}

// The draw is 0..99, so 50 per cent is true for 0..49, 0 is never true and 100 is true for every
// draw.
bool chance(Random& random, std::int32_t percent) {
  return pick(random, 0, 99) < percent;
}

// Cells outside the interior are dropped silently, so the makers below can let stripes, teeth and
// spiral arms run over the edge without clipping them first.
void set_wall(Layout& layout, std::int32_t x, std::int32_t y, bool wall) {
  if (is_interior(x, y)) layout.wall[x][y] = wall;
}

bool is_wall(const Layout& layout, std::int32_t x, std::int32_t y) {
  return layout.wall[x][y];
}

// Adds four bools, giving 0..4. The neighbours are read without a range check, so (x, y) must be
// an interior cell.
std::int32_t walls_beside(const Layout& layout, std::int32_t x,
                          std::int32_t y) {
  return is_wall(layout, x - 1, y) + is_wall(layout, x + 1, y) +
         is_wall(layout, x, y - 1) + is_wall(layout, x, y + 1);
}

// The goal: a random interior cell, half of the time walled in on all eight
// sides, so that no probe ever sees it.
void place_goal(Layout& layout, Random& random) {
  // The margins keep the ring around the goal within x 2..INTERIOR_MAX_X - 1, and likewise for y,
  // so set_wall does not cut it off at the far edges.
  const std::int32_t x = pick(random, 3, INTERIOR_MAX_X - 2);
  const std::int32_t y = pick(random, 3, INTERIOR_MAX_Y - 2);
  layout.goal = {x, y};
  set_wall(layout, x, y, false);
  if (!chance(random, 50)) return;
  for (const DirectionStep& step : DIRECTION_STEP) {
    set_wall(layout, x + step.dx, y + step.dy, true);
  }
}

// Free cells other than the goal, dead ends first (three walls beside
// them), then cells beside a wall, then the rest, each class shuffled.
std::vector<Cell> agent_candidates(const Layout& layout, Random& random) {
  std::vector<Cell> classes[3];
  for (std::int32_t x = INTERIOR_MIN_X; x <= INTERIOR_MAX_X; ++x) {
    for (std::int32_t y = INTERIOR_MIN_Y; y <= INTERIOR_MAX_Y; ++y) {
      if (is_wall(layout, x, y) || Cell{x, y} == layout.goal) continue;
      const std::int32_t beside = walls_beside(layout, x, y);
      // Three or four walls make a dead end, one or two a cell beside a wall. A cell in a straight
      // corridor has two and so falls in the middle class.
      classes[beside >= 3 ? 0 : (beside >= 1 ? 1 : 2)].push_back({x, y});
    }
  }
  std::vector<Cell> all;
  for (auto& cells : classes) {
    // Only the order within a class is random. crowd_agents and move_agent both depend on the dead
    // ends staying at the front.
    std::shuffle(cells.begin(), cells.end(), random);
    all.insert(all.end(), cells.begin(), cells.end());
  }
  return all;
}

void place_agents(Layout& layout, Random& random) {
  const std::vector<Cell> cells = agent_candidates(layout, random);
  // Each free cell is listed once, so no two agents share one. The layout must have at least
  // AGENT_COUNT free cells besides the goal.
  for (std::int32_t k = 0; k < AGENT_COUNT; ++k) layout.agents[k] = cells[k];
}

// Agents in the order a breadth-first walk from the dead ends reaches free
// cells, so they fill corridors from their closed ends.
void crowd_agents(Layout& layout, Random& random) {
  std::vector<Cell> order = agent_candidates(layout, random);
  // The dead ends are the front part of the order, so their count is also the index where they
  // stop. At most 12 of them start the walk.
  const std::int32_t dead_ends = static_cast<std::int32_t>(std::count_if(
      order.begin(), order.end(),
      [&](const Cell& c) { return walls_beside(layout, c.x, c.y) >= 3; }));
  static bool taken[ARENA_WIDTH][ARENA_HEIGHT];
  // The grid is static and still holds the marks of the previous call, so it has to be cleared
  // before use.
  for (auto& column : taken) std::fill(std::begin(column), std::end(column), 0);
  std::vector<Cell> queue(order.begin(),
                          order.begin() + std::min(dead_ends, 12));
  for (const Cell& c : queue) taken[c.x][c.y] = true;
  // The queue is also the result: i moves along it and nothing is removed. The size is tested only
  // between cells, so it can end slightly above 100; the surplus is not used. The 100 here and
  // below must not be less than AGENT_COUNT.
  for (std::size_t i = 0; i < queue.size() && queue.size() < 100; ++i) {
    // Even directions are the four straight steps. A diagonal step could slip between two walls
    // that touch only at a corner.
    for (std::int32_t d = 0; d < 8; d += 2) {
      const Cell next{queue[i].x + DIRECTION_STEP[d].dx,
                      queue[i].y + DIRECTION_STEP[d].dy};
      if (!is_interior(next.x, next.y) || is_wall(layout, next.x, next.y) ||
          taken[next.x][next.y] || next == layout.goal) {
        continue;
      }
      taken[next.x][next.y] = true;
      queue.push_back(next);
    }
  }
  for (const Cell& c : order) {  // too few reached: the usual order
    if (queue.size() >= 100) break;
    // The order also lists the cells the walk has reached, so the marks keep a cell from being
    // given to two agents.
    if (!taken[c.x][c.y]) queue.push_back(c);
    taken[c.x][c.y] = true;
  }
  for (std::int32_t k = 0; k < AGENT_COUNT; ++k) layout.agents[k] = queue[k];
}

Layout make_stripes(Random& random) {
  Layout layout;
  const std::int32_t spines = pick(random, 2, 12);
  const std::int32_t pitch = pick(random, 2, 3);
  const std::int32_t top = pick(random, 1, 10);
  const std::int32_t bottom = pick(random, INTERIOR_MAX_Y - 10, INTERIOR_MAX_Y);
  const std::int32_t spacing = (INTERIOR_MAX_X - 2) / spines;
  for (std::int32_t s = 0; s < spines; ++s) {
    const std::int32_t x = 2 + s * spacing + pick(random, 0, spacing / 4);
    for (std::int32_t y = top; y <= bottom; ++y) set_wall(layout, x, y, true);
    // With spacing 10, a full stripe covers x + 1..x + 8, leaving column x + 9 free before a next
    // spine at x + 10. The spines' random offsets can widen that slot or close it.
    const std::int32_t reach = spacing - 2;
    // A pitch of 2 leaves one free row between stripes, a pitch of 3 leaves two.
    for (std::int32_t y = top + pick(random, 0, 1); y <= bottom; y += pitch) {
      const std::int32_t right = pick(random, reach / 2, reach);
      const std::int32_t left = chance(random, 50) ? pick(random, 0, reach) : 0;
      for (std::int32_t i = 1; i <= right; ++i)
        set_wall(layout, x + i, y, true);
      // Left stripes get half the drawn length: with spacing 10, left is at most 8 and at most 4
      // cells are drawn.
      for (std::int32_t i = 1; i <= left / 2; ++i) {
        set_wall(layout, x - i, y, true);
      }
    }
  }
  // The order matters in each maker: the goal clears its own cell and may add a ring, so it
  // follows the walls, and the agents come last because they are chosen from the cells still free.
  place_goal(layout, random);
  place_agents(layout, random);
  return layout;
}

Layout make_comb(Random& random) {
  Layout layout;
  const std::int32_t base = pick(random, 1, 6);
  const std::int32_t pitch = pick(random, 2, 4);
  for (std::int32_t x = INTERIOR_MIN_X; x <= INTERIOR_MAX_X; ++x) {
    set_wall(layout, x, base, true);
  }
  // The base row is at most 6, so the longest tooth ends at row INTERIOR_MAX_Y - 2 or above and
  // leaves a passage below the teeth. The limit is drawn once per layout, so some combs are short
  // throughout.
  const std::int32_t longest = pick(random, 10, INTERIOR_MAX_Y - 8);
  for (std::int32_t x = INTERIOR_MIN_X; x <= INTERIOR_MAX_X; x += pitch) {
    const std::int32_t length = pick(random, 2, longest);
    for (std::int32_t i = 1; i <= length; ++i)
      set_wall(layout, x, base + i, true);
  }
  place_goal(layout, random);
  place_agents(layout, random);
  return layout;
}

Layout make_spiral(Random& random) {
  Layout layout;
  const std::int32_t gap = pick(random, 1, 3);
  const std::int32_t cx = pick(random, 30, 90);
  const std::int32_t cy = pick(random, 30, 98);
  // Walk outwards in a square spiral, one wall cell per step, turning after
  // runs that grow by gap + 1 every second turn.
  std::int32_t x = cx;
  std::int32_t y = cy;
  std::int32_t direction = 0;
  std::int32_t run = 1;
  // With gap 1 the runs are 1, 1, 3, 3, 5, 5 and so on, which puts neighbouring arms two cells
  // apart with one free cell between. The later runs go past the arena's edges, where set_wall
  // drops them.
  for (std::int32_t turn = 0; turn < 400; ++turn) {
    for (std::int32_t i = 0; i < run; ++i) {
      set_wall(layout, x, y, true);
      x += DIRECTION_STEP[direction].dx;
      y += DIRECTION_STEP[direction].dy;
    }
    direction = (direction + 2) % 8;
    if (turn % 2 == 1) run += gap + 1;
  }
  place_goal(layout, random);
  place_agents(layout, random);
  return layout;
}

// A maze of one-cell corridors carved in a block of wall by a random
// depth-first walk over every second cell; some walls knocked out after.
Layout make_maze_layout(Random& random, bool crowd) {
  Layout layout;
  const std::int32_t x0 = pick(random, 1, 30);
  const std::int32_t y0 = pick(random, 1, 30);
  const std::int32_t x1 = pick(random, 70, INTERIOR_MAX_X);
  const std::int32_t y1 = pick(random, 80, INTERIOR_MAX_Y);
  for (std::int32_t x = x0; x <= x1; ++x) {
    for (std::int32_t y = y0; y <= y1; ++y) set_wall(layout, x, y, true);
  }
  // The stack holds the path from the first cell to the current one. Carved cells lie at odd
  // offsets from (x0, y0), and the wall between two of them is opened only when the walk steps
  // across it.
  std::vector<Cell> stack{{x0 + 1, y0 + 1}};
  set_wall(layout, x0 + 1, y0 + 1, false);
  while (!stack.empty()) {
    const Cell here = stack.back();
    std::int32_t order[4] = {0, 2, 4, 6};
    std::shuffle(std::begin(order), std::end(order), random);
    bool moved = false;
    for (const std::int32_t d : order) {
      const Cell next{here.x + 2 * DIRECTION_STEP[d].dx,
                      here.y + 2 * DIRECTION_STEP[d].dy};
      // A cell that is still wall has not been visited, so each is entered once and the walk ends.
      // The strict bounds keep the block's border closed: with x0 = 1 and x1 = 70 the carved
      // columns are 2, 4..68, and columns 69 and 70 stay wall.
      if (next.x <= x0 || next.x >= x1 || next.y <= y0 || next.y >= y1 ||
          !is_wall(layout, next.x, next.y)) {
        continue;
      }
      set_wall(layout, here.x + DIRECTION_STEP[d].dx,
               here.y + DIRECTION_STEP[d].dy, false);
      set_wall(layout, next.x, next.y, false);
      stack.push_back(next);
      moved = true;
      break;
    }
    // No unvisited neighbour is left here, so the walk steps back along its path and tries again
    // from there.
    if (!moved) stack.pop_back();
  }
  const std::int32_t knocked = pick(random, 0, 200);
  for (std::int32_t i = 0; i < knocked; ++i) {
    // The draws include the border and cells already free, so fewer than knocked walls may open
    // and the block may gain ways in.
    set_wall(layout, pick(random, x0, x1), pick(random, y0, y1), false);
  }
  place_goal(layout, random);
  if (crowd) {
    crowd_agents(layout, random);
  } else {
    place_agents(layout, random);
  }
  return layout;
}

Layout make_maze(Random& random) { return make_maze_layout(random, false); }
Layout make_crowd(Random& random) { return make_maze_layout(random, true); }

void move_agent(Layout& layout, Random& random) {
  const std::int32_t k = pick(random, 0, AGENT_COUNT - 1);
  const std::vector<Cell> cells = agent_candidates(layout, random);
  const std::int32_t limit = static_cast<std::int32_t>(cells.size()) - 1;
  for (std::int32_t tries = 0; tries < 20; ++tries) {
    // Mostly dead ends, which come first.
    const Cell cell = cells[pick(
        random, 0, chance(random, 80) ? std::min(limit, 150) : limit)];
    // Candidates are only known to be free of walls and the goal, so cells held by agents, this
    // one included, are refused here. After 20 refusals the layout stays as it was.
    if (std::find(layout.agents.begin(), layout.agents.end(), cell) ==
        layout.agents.end()) {
      layout.agents[k] = cell;
      return;
    }
  }
}

bool holds_agent_or_goal(const Layout& layout, std::int32_t x, std::int32_t y) {
  if (Cell{x, y} == layout.goal) return true;
  return std::find(layout.agents.begin(), layout.agents.end(), Cell{x, y}) !=
         layout.agents.end();
}

// Draws or erases a short run of wall next to an existing wall cell.
void edit_walls(Layout& layout, Random& random) {
  const std::int32_t length = pick(random, 1, 12);
  std::int32_t x = pick(random, INTERIOR_MIN_X, INTERIOR_MAX_X);
  std::int32_t y = pick(random, INTERIOR_MIN_Y, INTERIOR_MAX_Y);
  const bool wall = chance(random, 50);
  const DirectionStep step = DIRECTION_STEP[pick(random, 0, 3) * 2];
  // The run goes straight from a random interior cell and stops early at the interior's edge.
  // Cells with an agent or the goal are skipped without ending the run, so a drawn wall has gaps
  // there.
  for (std::int32_t i = 0; i < length && is_interior(x, y); ++i) {
    if (!holds_agent_or_goal(layout, x, y)) layout.wall[x][y] = wall;
    x += step.dx;
    y += step.dy;
  }
}

}  // namespace

const std::vector<Family>& layout_families() {
  // Built on the first call and not changed afterwards, so callers may keep pointers to its
  // entries, as the search's pools do.
  static const std::vector<Family> families = {
      {"stripes", make_stripes}, {"comb", make_comb},   {"spiral", make_spiral},
      {"maze", make_maze},       {"crowd", make_crowd},
  };
  return families;
}

void mutate(Layout& layout, Random& random) {
  // Half of the changes edit walls, 40 per cent move one to eight agents and 10 per cent move the
  // goal.
  const std::int32_t roll = pick(random, 0, 99);
  if (roll < 50) {
    edit_walls(layout, random);
  } else if (roll < 90) {
    const std::int32_t moves = pick(random, 1, 8);
    for (std::int32_t i = 0; i < moves; ++i) move_agent(layout, random);
  } else {
    const Cell old_goal = layout.goal;
    place_goal(layout, random);
    if (holds_agent_or_goal(layout, layout.goal.x, layout.goal.y) &&
        std::find(layout.agents.begin(), layout.agents.end(), layout.goal) !=
            layout.agents.end()) {
      // The new goal landed on an agent. Only the goal's position goes back; a ring drawn around
      // the rejected cell stays.
      layout.goal = old_goal;
    }
  }
  // A wall drawn over an agent by a goal ring: move that agent off it.
  for (Cell& agent : layout.agents) {
    // The agent keeps its cell and the wall is removed, which leaves a hole in the ring.
    if (layout.wall[agent.x][agent.y]) layout.wall[agent.x][agent.y] = false;
  }
  // A ring drawn for a rejected goal can cover the old one, so the goal's cell is cleared last.
  layout.wall[layout.goal.x][layout.goal.y] = false;
}

}  // namespace bench
