// The browser page end to end: serves the built page on localhost, drives
// headless Chromium with playwright-core, and checks what the canvas shows.
// A person's session: draw a wall with the mouse, press a key, hold the
// left button on a goal, wait, check the wall and the agents that moved;
// then Esc, and the page says the program has ended. On the way the
// inspector is switched on: the screen's canvas shows the same pixels with
// it as without it, and its own canvas shows the arena, the agents and the
// panel.
//   node page_test.mjs PAGE_DIR
// Exit status 0 passed, 1 failed, 77 skipped (no browser that starts).
import assert from 'node:assert/strict';
import { accessSync, constants, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from './static_server.mjs';

const SKIPPED = 77;
const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;
const ARENA_WIDTH = 120;
const ARENA_HEIGHT = 128;
// Where the driver's cursor waits while the test looks: its 16 x 16 box
// then covers neither the frame, nor the wall, nor the goal.
const PARK = { x: 100, y: 100 };

// Palette colours the program uses, as 8-bit RGB.
const COLOURS = {
  black: [0, 0, 0],
  cyan: [0, 170, 170],  // walls
  red: [170, 0, 0],     // agents
  grey: [85, 85, 85],   // the arena's frame
  white: [255, 255, 255],
};

// The inspector's view: the arena magnified three times at its top left,
// the panel to its right.
const INSPECTOR_SCALE = 3;
const INSPECTOR_ARENA_WIDTH = ARENA_WIDTH * INSPECTOR_SCALE;
const AT_REST = [150, 150, 150];
const ON_LEG = [255, 215, 0];
const CHOSEN = [255, 255, 255];
const PANEL_BACKGROUND = [24, 24, 32];

function findChromium() {
  const names = process.env.HANDRAIL_CHROMIUM
    ? [process.env.HANDRAIL_CHROMIUM]
    : ['chromium', 'chromium-browser'];
  for (const name of names) {
    const candidates = name.includes('/')
      ? [name]
      : (process.env.PATH ?? '').split(delimiter).map((dir) => join(dir, name));
    for (const path of candidates) {
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {}
    }
  }
  return null;
}

function skip(why) {
  console.log(`SKIP: browser test: ${why}`);
  process.exit(SKIPPED);
}

// The 4:3 picture letterboxed in a canvas of width x height drawing pixels.
function letterbox(width, height) {
  if (width * 3 <= height * 4) {
    const tall = Math.floor((width * 3) / 4);
    return { x: 0, y: Math.floor((height - tall) / 2), width, height: tall };
  }
  const wide = Math.floor((height * 4) / 3);
  return { x: Math.floor((width - wide) / 2), y: 0, width: wide, height };
}

function classify(r, g, b) {
  for (const [name, [cr, cg, cb]] of Object.entries(COLOURS)) {
    if (Math.abs(r - cr) <= 40 && Math.abs(g - cg) <= 40 && Math.abs(b - cb) <= 40) {
      return name;
    }
  }
  return 'other';
}

class Session {
  constructor(page) {
    this.page = page;
  }

  // Where the picture is: in the canvas's drawing pixels and on the page.
  async measure() {
    const geometry = await this.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      return { left: box.left, top: box.top, cssWidth: box.width,
               cssHeight: box.height, width: canvas.width, height: canvas.height };
    });
    this.geometry = geometry;
    this.picture = letterbox(geometry.width, geometry.height);
  }

  // The centre of screen pixel (x, y) in canvas drawing pixels.
  canvasPoint(x, y) {
    const p = this.picture;
    return {
      x: p.x + ((x + 0.5) * p.width) / SCREEN_WIDTH,
      y: p.y + ((y + 0.5) * p.height) / SCREEN_HEIGHT,
    };
  }

  pagePoint(x, y) {
    const g = this.geometry;
    const c = this.canvasPoint(x, y);
    return { x: g.left + (c.x * g.cssWidth) / g.width,
             y: g.top + (c.y * g.cssHeight) / g.height };
  }

  async checks() {
    return this.page.evaluate(() => window.handrail.checksAnswered());
  }

  // Waits until the program has run n more passes (checks for a key).
  async passes(n) {
    const target = (await this.checks()) + n;
    await this.page.waitForFunction(
        (t) => window.handrail.checksAnswered() >= t, target,
        { timeout: 60_000, polling: 5 });
  }

  async moveTo(x, y) {
    await this.measure();
    const p = this.pagePoint(x, y);
    await this.page.mouse.move(p.x, p.y);
  }

  // Every screen pixel as the canvas shows it at the pixel's centre, by
  // colour name: screen[y][x].
  async screen() {
    const rgb = await this.rawScreen();
    const rows = [];
    for (let y = 0; y < SCREEN_HEIGHT; ++y) {
      const row = [];
      for (let x = 0; x < SCREEN_WIDTH; ++x) {
        const i = (y * SCREEN_WIDTH + x) * 3;
        row.push(classify(rgb[i], rgb[i + 1], rgb[i + 2]));
      }
      rows.push(row);
    }
    return rows;
  }

  // The same pixels as RGB triples, row after row.
  async rawScreen() {
    const points = [];
    for (let y = 0; y < SCREEN_HEIGHT; ++y) {
      for (let x = 0; x < SCREEN_WIDTH; ++x) {
        const c = this.canvasPoint(x, y);
        points.push(Math.floor(c.x), Math.floor(c.y));
      }
    }
    const rgb = await this.page.evaluate((points) => {
      const canvas = document.getElementById('screen');
      const data = canvas.getContext('2d')
          .getImageData(0, 0, canvas.width, canvas.height).data;
      const out = new Array((points.length / 2) * 3);
      for (let i = 0; i < points.length; i += 2) {
        const at = (points[i + 1] * canvas.width + points[i]) * 4;
        out[(i / 2) * 3] = data[at];
        out[(i / 2) * 3 + 1] = data[at + 1];
        out[(i / 2) * 3 + 2] = data[at + 2];
      }
      return out;
    }, points);
    return rgb;
  }

  // The inspector's canvas: its size, the RGB of the given view pixels, how
  // many pixels of the panel are light (text) and of the arena in a colour,
  // and a checksum of the whole.
  async inspector(points = [], colour = ON_LEG) {
    return this.page.evaluate(([points, arenaWidth, colour]) => {
      const c = document.getElementById('inspector');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const rgb = (x, y) => {
        const i = (y * c.width + x) * 4;
        return [data[i], data[i + 1], data[i + 2]];
      };
      let light = 0;
      let coloured = 0;
      let sum = 0;
      for (let y = 0; y < c.height; ++y) {
        for (let x = 0; x < c.width; ++x) {
          const i = (y * c.width + x) * 4;
          sum = (sum * 31 + data[i] * 7 + data[i + 1] * 3 + data[i + 2]) >>> 0;
          if (x >= arenaWidth) {
            if (data[i] >= 200 && data[i + 1] >= 200 && data[i + 2] >= 200) ++light;
          } else if (data[i] === colour[0] && data[i + 1] === colour[1] &&
                     data[i + 2] === colour[2]) {
            ++coloured;
          }
        }
      }
      return { width: c.width, height: c.height, light, coloured, sum,
               samples: points.map(([x, y]) => rgb(x, y)) };
    }, [points, INSPECTOR_ARENA_WIDTH, colour]);
  }

  // The view pixel at the centre of an arena cell, and the one just left of
  // the cell (where the chosen agent's outline runs).
  static cellCentre({ x, y }) {
    return [x * INSPECTOR_SCALE + 1, y * INSPECTOR_SCALE + 1];
  }
  static leftOf({ x, y }) {
    return [x * INSPECTOR_SCALE - 1, y * INSPECTOR_SCALE + 1];
  }

  async waitForInspector(predicate, arg) {
    await this.page.waitForFunction(predicate, arg, { timeout: 10_000, polling: 20 });
  }
}

// How many screen pixels differ between two raw screens, and the first.
function differences(a, b) {
  let count = 0;
  let first = null;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (first === null) {
        const p = i / 3;
        first = `(${p % SCREEN_WIDTH}, ${Math.floor(p / SCREEN_WIDTH)}): ` +
                `${a.slice(i, i + 3)} vs ${b.slice(i, i + 3)}`;
      }
      ++count;
    }
  }
  return { count, first };
}

function cellOf(key) {
  const [x, y] = key.split(',').map(Number);
  return { x, y };
}

// The cells of the screen in a colour, as "x,y" strings, leaving out a box
// (where the driver's cursor is drawn).
function cellsOf(screen, colour, cursor) {
  const cells = new Set();
  for (let y = 1; y < ARENA_HEIGHT - 1; ++y) {
    for (let x = 1; x < ARENA_WIDTH - 1; ++x) {
      const underCursor = cursor && x >= cursor.x && x < cursor.x + 16 &&
                          y >= cursor.y && y < cursor.y + 16;
      if (!underCursor && screen[y][x] === colour) cells.add(`${x},${y}`);
    }
  }
  return cells;
}

function near(cells, goal, radius) {
  let count = 0;
  for (const cell of cells) {
    const [x, y] = cell.split(',').map(Number);
    if (Math.max(Math.abs(x - goal.x), Math.abs(y - goal.y)) <= radius) ++count;
  }
  return count;
}

async function step(name, action) {
  process.stdout.write(`browser test: ${name} ... `);
  await action();
  console.log('ok');
}

// The wall the test draws: an L of single cells, across and down.
function wallPath() {
  const path = [];
  for (let x = 30; x <= 70; ++x) path.push({ x, y: 40 });
  for (let y = 41; y <= 80; ++y) path.push({ x: 70, y });
  return path;
}

async function run(page) {
  const session = new Session(page);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });

  await step('the page starts the program', async () => {
    await page.goto(new URL('index.html', baseUrl).href);
    await page.waitForSelector('body[data-state="running"]', { timeout: 30_000 });
    await session.passes(10);
    await session.measure();
    assert.ok(session.picture.width >= SCREEN_WIDTH, 'the picture is at least 320 wide');
  });

  await step('the arena is drawn at 4:3 through the default palette', async () => {
    await session.moveTo(PARK.x, PARK.y);  // the driver's cursor off the frame
    await session.passes(3);
    const screen = await session.screen();
    for (let y = 0; y < ARENA_HEIGHT; ++y) {
      assert.equal(screen[y][0], 'grey', `frame at (0, ${y})`);
      assert.equal(screen[y][ARENA_WIDTH - 1], 'grey', `frame at (119, ${y})`);
    }
    for (let x = 0; x < ARENA_WIDTH; ++x) {
      assert.equal(screen[0][x], 'grey', `frame at (${x}, 0)`);
      assert.equal(screen[ARENA_HEIGHT - 1][x], 'grey', `frame at (${x}, 127)`);
    }
    for (const [x, y] of [[120, 64], [60, 128], [319, 199], [200, 20]]) {
      assert.equal(screen[y][x], 'black', `outside the arena at (${x}, ${y})`);
    }
    const agents = cellsOf(screen, 'red', PARK);
    assert.ok(agents.size >= 85 && agents.size <= 100,
              `about 100 agents are shown, not ${agents.size}`);
  });

  const path = wallPath();
  let wall;
  let agentsBefore;
  await step('a wall drawn with the mouse in edit mode', async () => {
    const before = await session.screen();
    const occupied = new Set(path.filter(({ x, y }) => before[y][x] === 'red')
                                 .map(({ x, y }) => `${x},${y}`));
    await session.moveTo(path[0].x, path[0].y);
    await page.mouse.down();
    for (const { x, y } of path) {
      await session.moveTo(x, y);
      await session.passes(2);
    }
    await page.mouse.up();
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(3);
    const screen = await session.screen();
    wall = new Set(path.map(({ x, y }) => `${x},${y}`).filter((c) => !occupied.has(c)));
    // Exactly the cells the pointer went over (an agent's cell stays its own).
    assert.deepEqual([...cellsOf(screen, 'cyan')].sort(), [...wall].sort());
    agentsBefore = cellsOf(screen, 'red', PARK);
  });

  await step('the inspector beside the screen leaves the screen as drawn', async () => {
    // A page wide enough for the picture to keep its size beside the
    // inspector: the screen's canvas can then be compared pixel for pixel.
    await page.setViewportSize({ width: 2000, height: 800 });
    await page.waitForFunction(() => document.getElementById('screen').width === 2000,
                               null, { timeout: 5_000 });
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(3);
    const before = await session.rawScreen();
    const fullWidth = session.geometry.width;
    assert.equal(await page.locator('#inspector').isVisible(), false,
                 'the inspector is off at first');
    await page.keyboard.press('Control+Alt+KeyI');
    await page.waitForSelector('#inspector', { state: 'visible', timeout: 5_000 });
    assert.equal(await page.getAttribute('#inspect', 'aria-pressed'), 'true');
    // The screen's canvas makes room for it, and the view is drawn.
    await page.waitForFunction((full) => {
      const c = document.getElementById('screen');
      return c.width < full && c.width === Math.round(c.clientWidth);
    }, fullWidth, { timeout: 5_000 });
    await session.waitForInspector(() => {
      const c = document.getElementById('inspector');
      const d = c.getContext('2d').getImageData(1, 1, 1, 1).data;
      return d[0] + d[1] + d[2] > 0;
    });
    const size = ({ width, height }) => ({ width, height });
    const pictureBefore = size(session.picture);
    await session.measure();
    assert.deepEqual(size(session.picture), pictureBefore, 'the picture kept its size');
    // The picture moved on the page: the pointer goes back to the same
    // place on the screen.
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(5);
    const on = await session.rawScreen();
    const changed = differences(before, on);
    assert.equal(changed.count, 0,
                 `screen pixels changed with the inspector on, first ${changed.first}`);

    const agents = [...agentsBefore].sort().map(cellOf);
    const walls = [...wall].sort().map(cellOf);
    const frame = [];
    for (let x = 0; x < ARENA_WIDTH; ++x) frame.push({ x, y: 0 }, { x, y: ARENA_HEIGHT - 1 });
    const points = [...frame, ...walls, ...agents].map(Session.cellCentre);
    const view = await session.inspector(points);
    assert.ok(view.width > INSPECTOR_ARENA_WIDTH && view.height >= ARENA_HEIGHT * INSPECTOR_SCALE,
              `the view is ${view.width} x ${view.height}`);
    let i = 0;
    for (const cell of frame) {
      assert.deepEqual(view.samples[i++], COLOURS.grey, `the copy's frame at ${cell.x},${cell.y}`);
    }
    for (const cell of walls) {
      assert.deepEqual(view.samples[i++], COLOURS.cyan, `the copy's wall at ${cell.x},${cell.y}`);
    }
    for (const cell of agents) {
      assert.deepEqual(view.samples[i++], AT_REST, `agent at rest at ${cell.x},${cell.y}`);
    }
    assert.ok(view.light >= 2000, `the panel has text (${view.light} light pixels)`);
    // Shown at a whole number of device pixels per view pixel, unsmoothed.
    const shown = await page.evaluate(() => {
      const c = document.getElementById('inspector');
      const box = c.getBoundingClientRect();
      return { across: box.width * devicePixelRatio / c.width,
               down: box.height * devicePixelRatio / c.height,
               rendering: getComputedStyle(c).imageRendering };
    });
    assert.ok(Number.isInteger(Math.round(shown.across * 1000) / 1000) &&
              shown.across >= 1 && Math.abs(shown.across - shown.down) < 1e-3,
              `the view is shown at ${shown.across} x ${shown.down}`);
    assert.ok(['pixelated', 'crisp-edges'].includes(shown.rendering),
              `the view is drawn ${shown.rendering}`);
    const corner = await session.inspector([[view.width - 1, view.height - 1]]);
    assert.deepEqual(corner.samples[0], PANEL_BACKGROUND, 'the panel\'s background');

    // The agent under the pointer is chosen, and stays chosen when the
    // pointer leaves it.
    const chosen = agents.find(({ x, y }) => x > 5 && y > 5 && x < 90 &&
        !agentsBefore.has(`${x - 1},${y}`) && !wall.has(`${x - 1},${y}`));
    assert.ok(chosen, 'an agent to point at');
    const left = Session.leftOf(chosen);
    assert.notDeepEqual((await session.inspector([left])).samples[0], CHOSEN,
                        'no outline before the agent is pointed at');
    await session.moveTo(chosen.x, chosen.y);
    await session.waitForInspector(([x, y]) => {
      const d = document.getElementById('inspector').getContext('2d')
          .getImageData(x, y, 1, 1).data;
      return d[0] === 255 && d[1] === 255 && d[2] === 255;
    }, left);
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(5);
    const still = await session.inspector([left]);
    assert.deepEqual(still.samples[0], CHOSEN, 'the agent stays chosen');

    // Ctrl+Alt+L steps the layers (the panel names them).
    await page.keyboard.press('Control+Alt+KeyL');
    await session.waitForInspector((sum) => {
      const c = document.getElementById('inspector');
      const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = 0;
      for (let i = 0; i < data.length; i += 4) {
        s = (s * 31 + data[i] * 7 + data[i + 1] * 3 + data[i + 2]) >>> 0;
      }
      return s !== sum;
    }, still.sum);

    // Over the inspector's copy of the arena the pointer chooses too, and
    // the PC's mouse does not follow it there.
    const other = agents.find(({ x, y }) => x > 5 && y > 5 && x < 90 &&
        Math.max(Math.abs(x - chosen.x), Math.abs(y - chosen.y)) > 3 &&
        !agentsBefore.has(`${x - 1},${y}`) && !wall.has(`${x - 1},${y}`));
    assert.ok(other, 'a second agent to point at');
    const spot = await page.evaluate(([x, y]) => {
      const c = document.getElementById('inspector');
      const box = c.getBoundingClientRect();
      const scale = Math.min(box.width / c.width, box.height / c.height);
      return { x: box.left + (x + 0.5) * scale, y: box.top + (y + 0.5) * scale };
    }, Session.cellCentre(other));
    await page.mouse.move(spot.x, spot.y);
    await session.waitForInspector(([x, y]) => {
      const d = document.getElementById('inspector').getContext('2d')
          .getImageData(x, y, 1, 1).data;
      return d[0] === 255 && d[1] === 255 && d[2] === 255;
    }, Session.leftOf(other));

    await session.passes(5);
    const after = differences(before, await session.rawScreen());
    assert.equal(after.count, 0,
                 `screen pixels changed after the inspector's keys, first ${after.first}`);
    // Its keys were not typed: the program is still in edit mode, where the
    // left button draws walls.
    const more = [{ x: 100, y: 8 }, { x: 101, y: 8 }, { x: 102, y: 8 }]
        .filter(({ x, y }) => !agentsBefore.has(`${x},${y}`));
    await session.moveTo(more[0].x, more[0].y);
    await page.mouse.down();
    for (const { x, y } of more) {
      await session.moveTo(x, y);
      await session.passes(2);
    }
    await page.mouse.up();
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(3);
    for (const { x, y } of more) wall.add(`${x},${y}`);
    assert.deepEqual([...cellsOf(await session.screen(), 'cyan')].sort(), [...wall].sort(),
                     'a wall drawn with the inspector on');
    await page.setViewportSize({ width: 1000, height: 800 });
    await page.waitForFunction(() => document.getElementById('screen').width < 1000,
                               null, { timeout: 5_000 });
    await session.measure();
  });

  const goal = { x: 15, y: 110 };
  await step('a key, then a goal held with the left button', async () => {
    await page.keyboard.press('Space');  // any key but Esc: simulation mode
    await session.passes(3);
    await session.moveTo(goal.x, goal.y);
    await session.passes(2);
    await page.mouse.down();
    await session.passes(10);
    await page.mouse.up();
    await session.moveTo(PARK.x, PARK.y);  // the cursor out of the way, no button
    await session.passes(2);
    // The inspector follows: the agents on their legs in its copy.
    await session.waitForInspector((colour) => {
      const c = document.getElementById('inspector');
      const data = c.getContext('2d').getImageData(0, 0, 360, 384).data;
      let n = 0;
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] === colour[0] && data[i + 1] === colour[1] &&
            data[i + 2] === colour[2]) ++n;
      }
      return n >= 9 * 20;  // twenty agents' cells or more
    }, ON_LEG);
  });

  await step('the agents went to the goal around the wall', async () => {
    await session.passes(1500);  // 300 movement ticks
    const screen = await session.screen();
    assert.deepEqual([...cellsOf(screen, 'cyan')].sort(), [...wall].sort(),
                     'the wall is as drawn');
    const agentsAfter = cellsOf(screen, 'red', PARK);
    assert.ok(agentsAfter.size >= 85, `agents shown: ${agentsAfter.size}`);
    const before = near(agentsBefore, goal, 15);
    const after = near(agentsAfter, goal, 15);
    assert.ok(before < 30, `few agents near the goal at first (${before})`);
    assert.ok(after >= 60, `most agents near the goal now (${after}, ${before} before)`);
    const stayed = [...agentsAfter].filter((c) => agentsBefore.has(c)).length;
    assert.ok(stayed < 20, `agents left their cells (${stayed} did not)`);
  });

  await step('the Inspector button switches it off again', async () => {
    await page.click('#inspect');
    await page.waitForSelector('#inspector', { state: 'hidden', timeout: 5_000 });
    assert.equal(await page.getAttribute('#inspect', 'aria-pressed'), 'false');
    await page.waitForFunction(() => {
      const c = document.getElementById('screen');
      return c.width === window.innerWidth;
    }, null, { timeout: 5_000 });
    await session.measure();
    await session.passes(3);
    const screen = await session.screen();
    assert.equal(screen[ARENA_HEIGHT - 1][60], 'grey', 'the frame\'s bottom edge');
    assert.equal(screen[64][ARENA_WIDTH - 1], 'grey', 'the frame\'s right edge');
  });

  await step('the page maps keys to the BIOS codes of a US keyboard', async () => {
    const SHIFT = 1, CTRL = 2, ALT = 4, CAPS = 8, NUM = 16;
    const table = [
      ['Escape', 0, 0x011b], ['Space', 0, 0x3920], ['Enter', 0, 0x1c0d],
      ['KeyA', 0, 0x1e61], ['KeyA', SHIFT, 0x1e41], ['KeyA', CAPS, 0x1e41],
      ['KeyA', CAPS | SHIFT, 0x1e61], ['KeyZ', 0, 0x2c7a], ['KeyQ', ALT, 0x1000],
      ['Digit1', SHIFT, 0x0221], ['Digit0', 0, 0x0b30],
      ['BracketLeft', CTRL, 0x1a1b], ['Quote', 0, 0x2827], ['Backquote', 0, 0x2960],
      ['Equal', 0, 0x0d3d], ['IntlBackslash', 0, 0x2b5c],
      ['F1', 0, 0x3b00], ['F12', 0, -1], ['ArrowUp', 0, 0x4800],
      ['Home', 0, 0x4700], ['Numpad7', 0, 0x4700], ['Numpad7', NUM, 0x4737],
      ['NumpadEnter', 0, 0x1c0d], ['NumpadDivide', 0, 0x352f],
      ['ShiftLeft', 0, -1], ['MetaLeft', 0, -1], ['CapsLock', 0, -1],
      ['Lang1', 0, -1],
    ];
    const got = await page.evaluate((table) => table.map(
        ([code, mods]) => window.handrail.keyCode(code, mods)), table);
    table.forEach(([code, mods, want], i) => {
      assert.equal(got[i], want, `${code} with modifiers ${mods}`);
    });
  });

  await step('full screen on request keeps the picture 4:3', async () => {
    await page.click('#fullscreen');
    const full = await page.waitForFunction(
        () => document.fullscreenElement !== null, null, { timeout: 5_000 })
        .then(() => true, () => false);
    if (!full) {
      console.log('(this headless browser grants no full screen) ');
      return;
    }
    await page.waitForFunction(() => {
      const c = document.getElementById('screen');
      return c.width === window.innerWidth && c.height === window.innerHeight;
    }, null, { timeout: 5_000 });
    await session.measure();
    await session.passes(3);
    const screen = await session.screen();
    assert.equal(screen[ARENA_HEIGHT - 1][60], 'grey', 'the frame\'s bottom edge');
    assert.equal(screen[64][ARENA_WIDTH - 1], 'grey', 'the frame\'s right edge');
    await page.keyboard.press('Alt+Enter');  // back, and not typed to the PC
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.waitForFunction(() => {
      const c = document.getElementById('screen');
      return c.height < window.innerHeight;
    });
    await session.measure();
  });

  await step('Esc ends the program and the page says so', async () => {
    assert.equal(await page.evaluate(() => window.handrail.videoMode()), 0x13);
    await page.keyboard.press('Escape');
    await page.waitForSelector('body[data-state="ended"]', { timeout: 30_000 });
    const message = await page.locator('#ended').innerText();
    assert.match(message, /has ended/);
    assert.match(message, /Reload the page/i);
    assert.ok(await page.locator('#ended').isVisible(), 'the message is shown');
    assert.equal(await page.evaluate(() => window.handrail.videoMode()), 0x03);
    await page.waitForTimeout(100);  // the next refresh draws the text screen
    const screen = await session.screen();
    const lit = screen.flat().filter((c) => c !== 'black').length;
    assert.equal(lit, 0, 'the text screen is blank');
  });

  assert.deepEqual(errors, [], 'no errors on the page');
}

const pageDir = resolve(process.argv[2] ?? '');
if (!process.argv[2]) {
  console.error('usage: node page_test.mjs PAGE_DIR');
  process.exit(2);
}
for (const file of ['index.html', 'page.js', 'handrail.js', 'handrail.wasm']) {
  if (!existsSync(join(pageDir, file))) {
    console.error(`browser test: no ${file} in ${pageDir}; build the page first (scripts/build-web)`);
    process.exit(1);
  }
}
const executablePath = findChromium();
if (!executablePath) skip('no chromium on PATH (set HANDRAIL_CHROMIUM to one)');

const profile = mkdtempSync(join(tmpdir(), 'handrail-chromium-'));
const args = [
  '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];
if (process.getuid?.() === 0) args.push('--no-sandbox');  // root only

const server = await serve(pageDir);
const baseUrl = server.url;
let context;
try {
  context = await chromium.launchPersistentContext(profile, {
    executablePath, headless: true, args,
    viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1,
  });
} catch (error) {
  await server.close();
  rmSync(profile, { recursive: true, force: true });
  skip(`${executablePath} does not start: ${String(error.message).split('\n')[0]}`);
}

let status = 0;
try {
  const page = context.pages()[0] ?? await context.newPage();
  await run(page);
  console.log('browser test: passed');
} catch (error) {
  console.log('FAILED');
  console.error(error);
  status = 1;
} finally {
  await context.close();
  await server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(status);
