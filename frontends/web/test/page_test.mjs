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
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { runInBrowser } from './browser.mjs';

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
      const zoomed = document.getElementById('arena').getAttribute('aria-pressed') === 'true';
      const h = window.handrail;
      return { left: box.left, top: box.top, cssWidth: box.width,
               cssHeight: box.height, width: canvas.width, height: canvas.height,
               zoomed, picture: { x: h.pictureX(), y: h.pictureY(),
                                  width: h.pictureWidth(), height: h.pictureHeight() } };
    });
    this.geometry = geometry;
    // The whole screen letterboxed at 4:3, worked out here; or the closer
    // view, magnified to the arena, as the page placed it.
    this.picture = geometry.zoomed ? geometry.picture
                                   : letterbox(geometry.width, geometry.height);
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
    await waitForState(this.page, (s, t) => s.checks >= t, target);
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
    // Pixels off the canvas (in the closer view) read as the canvas's
    // nearest edge; only the arena is looked at there.
    const clamp = (v, top) => Math.min(Math.max(Math.floor(v), 0), top - 1);
    for (let y = 0; y < SCREEN_HEIGHT; ++y) {
      for (let x = 0; x < SCREEN_WIDTH; ++x) {
        const c = this.canvasPoint(x, y);
        points.push(clamp(c.x, this.geometry.width), clamp(c.y, this.geometry.height));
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
    const beside = await inspectorShown(page);
    assertSharp(beside);
    assert.ok(beside.box.left >= beside.screen.right - 1, 'the inspector is beside the screen');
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
    await page.waitForSelector('body[data-fullscreen="on"], body[data-fullscreen="refused"]',
                               { timeout: 10_000 });
    if (await page.evaluate(() => document.fullscreenElement === null)) {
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

  await step('Esc ends the program; the page says so and clears the inspector', async () => {
    assert.equal(await page.evaluate(() => window.handrail.videoMode()), 0x13);
    await page.click('#inspect');  // on again: the end takes it away
    await page.waitForSelector('#inspector', { state: 'visible', timeout: 5_000 });
    await page.keyboard.press('Escape');
    await page.waitForSelector('body[data-state="ended"]', { timeout: 30_000 });
    const message = await page.locator('#ended').innerText();
    assert.match(message, /has ended/);
    assert.match(message, /Start it again, or load a session/);
    assert.ok(await page.locator('#ended').isVisible(), 'the message is shown');
    assert.ok(await page.locator('#again').isVisible(), 'the Start again button is shown');
    assert.equal(await page.locator('#inspector').isVisible(), false, 'the inspector is gone');
    assert.equal(await page.locator('#status').innerText(), 'ended');
    assert.equal(await page.evaluate(() => window.handrail.videoMode()), 0x03);
    // The next refresh draws the text screen: blank.
    await page.waitForFunction(() => {
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) return false;
      return true;
    }, null, { timeout: 10_000, polling: 20 });
  });

  await step('Start again begins a new session in edit mode', async () => {
    await page.click('#again');
    await waitForState(page, (s) => s.activity === 'running' && s.mode === 'edit');
    await page.waitForSelector('#ended', { state: 'hidden', timeout: 5_000 });
    await waitForStatus(page, /^edit mode · 300 passes\/s/);
    const script = await page.evaluate(() => window.handrail.session());
    assert.doesNotMatch(script, /^key /m, 'a new recording, without the old keys');
  });

  await hostControls(page, session);
  await strokes(page, session);
  await roundTrip(page, session);
}


// --- Waiting on the program, and the headless runner --------------------

async function state(page) {
  return page.evaluate(() => window.handrail.state());
}

// Waits until the page's front end reports a state the predicate accepts.
async function waitForState(page, predicate, arg) {
  try {
    await page.waitForFunction(
        ([source, arg]) => (0, eval)(source)(window.handrail.state(), arg),
        [String(predicate), arg], { timeout: 60_000, polling: 5 });
  } catch (error) {
    console.log(`\nwaiting for ${predicate} (${arg}); the page's state: ` +
                     JSON.stringify(await state(page)));
    throw error;
  }
}

// Waits for n more display frames of the page: time in which a running
// program would have run passes, measured by the page, not by a clock.
async function frames(page, n) {
  await page.evaluate((n) => new Promise((done) => {
    let left = n;
    const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
}

// Waits until the status line (redrawn at the page's refresh) matches.
async function waitForStatus(page, pattern) {
  await page.waitForFunction(
      ([source, flags]) => new RegExp(source, flags)
          .test(document.getElementById('status').textContent),
      [pattern.source, pattern.flags], { timeout: 30_000, polling: 10 });
}

async function recording(page) {
  return page.evaluate(() => window.handrail.session());
}

// Waits until the recording holds a line (the program has taken it),
// looking only past its first `since` characters.
async function waitForRecorded(page, line, since = 0) {
  await page.waitForFunction(
      ([line, since]) => window.handrail.session().slice(since).split('\n').includes(line),
      [line, since], { timeout: 60_000, polling: 10 });
}

// handrail --headless on a script: { status, stdout, stderr }.
function headless(script) {
  const run = spawnSync(handrailBinary, ['--headless', '-'],
                        { input: script, encoding: 'latin1', maxBuffer: 1 << 26 });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}

// The last screen dump of the runner's output, as rows of characters.
function lastScreenDump(stdout) {
  const lines = stdout.split('\n');
  const at = lines.lastIndexOf('screen');
  assert.ok(at >= 0, 'the output has a screen dump');
  return lines.slice(at + 1, at + 1 + SCREEN_HEIGHT);
}

const DUMP_COLOURS = { 0: 'black', 3: 'cyan', 4: 'red', 8: 'grey' };

// A headless screen dump is the screen the page showed, but for the
// driver's cursor at the given pixel.
function assertDumpShows(dump, shown, cursor) {
  for (let y = 0; y < SCREEN_HEIGHT; ++y) {
    for (let x = 0; x < SCREEN_WIDTH; ++x) {
      const underCursor = x >= cursor.x && x < cursor.x + 16 && y >= cursor.y && y < cursor.y + 16;
      if (!underCursor) {
        assert.equal(DUMP_COLOURS[dump[y][x]] ?? 'other', shown[y][x], `pixel (${x}, ${y})`);
      }
    }
  }
}

// The cells of a path that are not a wall, on a screen by colour names.
function gaps(path, colourAt) {
  return path.filter(({ x, y }) => colourAt(x, y) !== 'cyan')
             .map(({ x, y }) => `${x},${y}`);
}

// --- The host controls ---------------------------------------------------

async function hostControls(page, session) {
  const keyLines = async () => (await recording(page)).split('\n')
      .filter((line) => line.startsWith('key ')).length;
  const keysBefore = await keyLines();
  await session.moveTo(PARK.x, PARK.y);
  await session.passes(3);

  for (const how of ['key', 'button']) {
    await step(`Pause and Resume by ${how} hold the program`, async () => {
      if (how === 'key') await page.keyboard.press('Pause');
      else await page.click('#pause');
      await waitForState(page, (s) => s.activity === 'paused');
      await waitForStatus(page, /^edit mode · paused · 300 passes\/s$/);
      assert.equal(await page.locator('#pause').innerText(), 'Resume');
      const held = (await state(page)).checks;
      await frames(page, 10);
      assert.equal((await state(page)).checks, held, 'no pass runs while paused');
      // Step: one movement tick's worth of passes, then paused again.
      if (how === 'key') await page.keyboard.press('Control+Alt+KeyN');
      else await page.click('#step');
      await waitForState(page, (s, held) => s.activity === 'paused' && s.checks >= held + 5,
                         held);
      await frames(page, 5);
      assert.equal((await state(page)).checks, held + 5, 'a step runs five passes');
      // Any key resumes (and is swallowed); the button does too.
      if (how === 'key') await page.keyboard.press('KeyA');
      else await page.click('#pause');
      await waitForState(page, (s, held) => s.activity === 'running' && s.checks > held + 10,
                         held);
      assert.equal((await state(page)).mode, 'edit', 'the key did not switch the mode');
    });

    await step(`Slower and Faster by ${how} step the pace`, async () => {
      const press = async (key, id) => {
        if (how === 'key') await page.keyboard.press(key);
        else await page.click(id);
      };
      await press('Control+Alt+Minus', '#slower');
      await waitForState(page, (s) => s.rate === 150);
      await waitForStatus(page, /· 150 passes\/s/);
      await press('Control+Alt+Minus', '#slower');
      await waitForState(page, (s) => s.rate === 60);
      await press(how === 'key' ? 'Control+Alt+NumpadAdd' : 'Control+Alt+Equal', '#faster');
      await waitForState(page, (s) => s.rate === 150);
      await press('Control+Alt+Equal', '#faster');
      await waitForState(page, (s) => s.rate === 300);
      if (how === 'key') {
        await page.keyboard.press('Control+Alt+NumpadSubtract');
        await waitForState(page, (s) => s.rate === 150);
        await page.keyboard.press('Control+Alt+Equal');
        await waitForState(page, (s) => s.rate === 300);
      }
    });

    await step(`Screenshot by ${how}: a 4:3 PNG of the screen without the cursor`,
               async () => {
      await session.moveTo(60, 60);  // the cursor over the arena
      await session.passes(3);
      const shown = await session.screen();
      assert.ok(shown.flat().includes('white'), 'the canvas shows the cursor');
      const saved = page.waitForEvent('download', { timeout: 30_000 });
      if (how === 'key') await page.keyboard.press('Control+Alt+KeyS');
      else await page.click('#screenshot');
      const download = await saved;
      assert.match(download.suggestedFilename(), /^handrail-\d{8}-\d{6}\.png$/);
      const png = readFileSync(await download.path());
      const picture = await page.evaluate(async (bytes) => {
        const image = await createImageBitmap(new Blob([new Uint8Array(bytes)]));
        const c = new OffscreenCanvas(image.width, image.height);
        const g = c.getContext('2d');
        g.drawImage(image, 0, 0);
        const d = g.getImageData(0, 0, image.width, image.height).data;
        // Each screen pixel's colour at its block's centre.
        const pixels = [];
        for (let y = 0; y < 200; ++y) {
          for (let x = 0; x < 320; ++x) {
            const i = ((y * 6 + 3) * image.width + x * 5 + 2) * 4;
            pixels.push([d[i], d[i + 1], d[i + 2]]);
          }
        }
        return { width: image.width, height: image.height, pixels };
      }, [...png]);
      assert.deepEqual([picture.width, picture.height], [1600, 1200], '4:3 in whole factors');
      const colours = picture.pixels.map(([r, g, b]) => classify(r, g, b));
      assert.ok(!colours.includes('white'), 'no cursor in the screenshot');
      for (let y = 0; y < SCREEN_HEIGHT; ++y) {
        for (let x = 0; x < SCREEN_WIDTH; ++x) {
          const underCursor = x >= 60 && x < 76 && y >= 60 && y < 76;
          if (!underCursor) {
            assert.equal(colours[y * SCREEN_WIDTH + x], shown[y][x], `pixel (${x}, ${y})`);
          }
        }
      }
      await session.moveTo(PARK.x, PARK.y);
    });

    await step(`the inspector and its layers by ${how}`, async () => {
      if (how === 'key') await page.keyboard.press('Control+Alt+KeyI');
      else await page.click('#inspect');
      await page.waitForSelector('#inspector', { state: 'visible', timeout: 5_000 });
      await page.keyboard.press('Control+Alt+KeyL');
      if (how === 'key') await page.keyboard.press('Control+Alt+KeyI');
      else await page.click('#inspect');
      await page.waitForSelector('#inspector', { state: 'hidden', timeout: 5_000 });
    });
  }

  await step('Alt+Enter is the page\'s, and no control reached the PC', async () => {
    await page.keyboard.press('Alt+Enter');
    // The page asks the browser, which grants full screen or refuses it.
    await page.waitForSelector('body[data-fullscreen="on"], body[data-fullscreen="refused"]',
                               { timeout: 10_000 });
    if (await page.evaluate(() => document.fullscreenElement !== null)) {
      await page.keyboard.press('Alt+Enter');
      await page.waitForSelector('body[data-fullscreen="off"]', { timeout: 10_000 });
    }
    await session.passes(3);
    assert.equal(await keyLines(), keysBefore, 'the PC was typed no key');
    assert.equal((await state(page)).mode, 'edit');
    // A key of the PC's is typed, and recorded: the count above can change.
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.mode === 'simulation');
    assert.equal(await keyLines(), keysBefore + 1);
    await waitForStatus(page, /^simulation mode · /);
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.mode === 'edit');
  });
}

// --- Strokes ------------------------------------------------------------

// Drags the mouse through the cells with the left button held, one report
// per cell every intervalMs, paced as a hand would move. The reports go in
// bursts of four at that pace, and each burst waits until the recording
// shows its last report taken: a frame has five passes or more however late
// it comes, so a burst is never thinned by a slow machine, while a burst
// still spans more than one frame at the stroke's pace.
const STROKE_BURST = 4;

async function stroke(page, session, cdp, path, intervalMs) {
  await session.measure();
  const since = (await recording(page)).length;  // lines before are not this stroke's
  const taken = (line) => waitForRecorded(page, line, since);
  const at = (i) => session.pagePoint(path[i].x, path[i].y);
  const first = at(0);
  await cdp.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...first, buttons: 0 });
  await cdp.send('Input.dispatchMouseEvent',
                 { type: 'mousePressed', ...first, button: 'left', buttons: 1, clickCount: 1 });
  await taken(`mouse ${path[0].x} ${path[0].y} 1`);
  for (let from = 1; from < path.length; from += STROKE_BURST) {
    const to = Math.min(from + STROKE_BURST, path.length) - 1;
    const sent = [];
    const begin = performance.now();
    for (let i = from; i <= to; ++i) {
      const due = begin + (i - from) * intervalMs;
      const wait = due - performance.now();
      if (wait > 0) await new Promise((go) => setTimeout(go, wait));
      sent.push(cdp.send('Input.dispatchMouseEvent',
                         { type: 'mouseMoved', ...at(i), button: 'left', buttons: 1 }));
    }
    await Promise.all(sent);
    await taken(`mouse ${path[to].x} ${path[to].y} 1`);
  }
  const last = at(path.length - 1);
  await cdp.send('Input.dispatchMouseEvent',
                 { type: 'mouseReleased', ...last, button: 'left', buttons: 0, clickCount: 1 });
  const end = path[path.length - 1];
  await taken(`mouse ${end.x} ${end.y} 0`);
}

async function strokes(page, session) {
  const cdp = await page.context().newCDPSession(page);
  const straight = [];
  for (let x = 9; x <= 110; ++x) straight.push({ x, y: 20 });
  const diagonal = [];
  for (let i = 0; i <= 100; ++i) diagonal.push({ x: 12 + i, y: 22 + i });
  const quick = [];
  for (let x = 9; x <= 110; ++x) quick.push({ x, y: 16 });
  for (const [name, path, interval] of [['straight, 102 cells at 125 cells/s', straight, 8],
                                        ['diagonal, 101 cells at 200 cells/s', diagonal, 5],
                                        ['straight, 102 cells at 700 cells/s', quick, 1000 / 700]]) {
    await step(`a ${name} walls every cell, on screen and headless`, async () => {
      // The cursor waits in the arena's last corner, clear of both strokes.
      const corner = { x: ARENA_WIDTH - 2, y: ARENA_HEIGHT - 2 };
      await session.moveTo(corner.x, corner.y);
      await session.passes(3);
      const before = await session.screen();
      const free = path.filter(({ x, y }) => before[y][x] !== 'red');
      await stroke(page, session, cdp, path, interval);
      await session.moveTo(corner.x, corner.y);
      await session.passes(3);
      const screen = await session.screen();
      assert.deepEqual(gaps(free, (x, y) => screen[y][x]), [], 'gaps on the page\'s screen');
      const replay = headless(`${await recording(page)}screen\n`);
      assert.equal(replay.status, 0, replay.stderr);
      const dump = lastScreenDump(replay.stdout);
      assert.deepEqual(gaps(free, (x, y) => DUMP_COLOURS[dump[y][x]]), [],
                       'gaps in the headless replay of the recording');
    });
  }
  // Jumps: the pointer reported only at each end of a stretch of 8 and of
  // 40 cells, the button held: the cells between are walled all the same.
  for (const [length, from] of [[8, { x: 20, y: 60 }], [40, { x: 20, y: 70 }]]) {
    await step(`a jump of ${length} cells walls the cells between, on screen and headless`,
               async () => {
      const corner = { x: ARENA_WIDTH - 2, y: ARENA_HEIGHT - 2 };
      await session.moveTo(corner.x, corner.y);
      await session.passes(3);
      const before = await session.screen();
      const path = Array.from({ length: length + 1 }, (_, i) => ({ x: from.x + i, y: from.y }));
      const free = path.filter(({ x, y }) => before[y][x] !== 'red');
      await stroke(page, session, cdp, [path[0], path[length]], 0);
      await session.moveTo(corner.x, corner.y);
      await session.passes(3);
      const screen = await session.screen();
      assert.deepEqual(gaps(free, (x, y) => screen[y][x]), [], 'gaps on the page\'s screen');
      const dump = lastScreenDump(headless(`${await recording(page)}screen\n`).stdout);
      assert.deepEqual(gaps(free, (x, y) => DUMP_COLOURS[dump[y][x]]), [], 'gaps headless');
    });
  }
  await cdp.detach();
}

// --- Sessions: Download, Load, drop, a link -----------------------------

async function roundTrip(page, session) {
  let downloaded;
  await step('Download saves the session; headless it gives the screen shown', async () => {
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(3);
    await page.click('#pause');
    await waitForState(page, (s) => s.activity === 'paused');
    const shown = await session.screen();
    const saved = page.waitForEvent('download', { timeout: 30_000 });
    await page.click('#download');
    const download = await saved;
    assert.match(download.suggestedFilename(), /^handrail-session-\d{8}-\d{6}\.txt$/);
    downloaded = readFileSync(await download.path(), 'latin1');
    assert.match(downloaded, /^# handrail session recorded in the page\n/);
    const replay = headless(`${downloaded}screen\n`);
    assert.equal(replay.status, 0, replay.stderr);
    assertDumpShows(lastScreenDump(replay.stdout), shown, PARK);
    const status = /passes=(\d+)/.exec(replay.stdout.split('\n').find((l) => l.startsWith('ended')));
    assert.equal(Number(status[1]), (await state(page)).checks + 1,
                 'the replay runs to the check the page was at, then Esc');
  });

  await step('Load plays the downloaded file to the same end as headless', async () => {
    const script = `${downloaded}screen\nagents\nstatus\n`;
    await page.setInputFiles('#file', { name: 'round-trip.txt', mimeType: 'text/plain',
                                        buffer: Buffer.from(script, 'latin1') });
    await waitForState(page, (s) => s.playing);
    await waitForStatus(page, / · playing round-trip\.txt · /);
    await page.waitForSelector('body[data-state="ended"]', { timeout: 120_000 });
    const output = await page.evaluate(() => window.handrail.output());
    const replay = headless(script);
    assert.equal(replay.status, 0, replay.stderr);
    assert.equal(output, replay.stdout, 'the page played it as the headless runner does');
    assert.match(await page.locator('#ended').innerText(), /played round-trip\.txt to its end/);
    assert.ok(await page.locator('#output').isVisible(), 'its output can be downloaded');
  });

  await step('a bad script is refused as FILE:LINE: message, and nothing stops', async () => {
    await page.click('#again');
    await waitForState(page, (s) => s.activity === 'running' && s.mode === 'edit');
    const bad = 'mouse 10 10 1\npasses 2\nmouse 400 10\n';
    await page.setInputFiles('#file', { name: 'bad.txt', mimeType: 'text/plain',
                                        buffer: Buffer.from(bad) });
    await page.waitForSelector('#problem', { state: 'visible', timeout: 10_000 });
    const expected = headless(bad);
    assert.equal(expected.status, 2);
    const problem = await page.locator('#problem').innerText();
    assert.equal(`${problem}\n`, expected.stderr.replace('<stdin>', 'bad.txt'));
    assert.match(problem, /^bad\.txt:3: /);
    const huge = Buffer.alloc((16 << 20) + 1, '#');
    await page.setInputFiles('#file', { name: 'huge.txt', mimeType: 'text/plain', buffer: huge });
    await page.waitForFunction(() => document.getElementById('problem').textContent
        .startsWith('huge.txt: 16777217 bytes; the page plays scripts of at most 16777216'),
        null, { timeout: 10_000 });
    // The program with no room left: nothing is written, and it says so.
    await page.evaluate(() => {
      window.realMalloc = Module._malloc;
      Module._malloc = () => 0;
    });
    await page.setInputFiles('#file', { name: 'roomless.txt', mimeType: 'text/plain',
                                        buffer: Buffer.from('passes 5\n') });
    await page.waitForFunction(() => document.getElementById('problem').textContent
        .startsWith('roomless.txt: 9 bytes, and the page has no room left for them'),
        null, { timeout: 10_000 });
    await page.evaluate(() => { Module._malloc = window.realMalloc; });
    const { checks } = await state(page);
    await session.passes(5);
    assert.equal((await state(page)).activity, 'running', 'the session runs on');
    assert.ok((await state(page)).checks > checks);
  });

  await step('Load with take over plays the file, then the program is the person\'s',
             async () => {
    await page.check('#take-over');
    await page.setInputFiles('#file', { name: 'take-over.txt', mimeType: 'text/plain',
                                        buffer: Buffer.from(downloaded, 'latin1') });
    await waitForStatus(page, / · playing take-over\.txt · /);
    await page.waitForSelector('body[data-hand-over="yours"]', { timeout: 120_000 });
    const there = await state(page);
    assert.deepEqual([there.activity, there.playing], ['running', false]);
    assert.equal(await page.locator('#ended').isVisible(), false, 'no end');
    assert.deepEqual(inputLines(await recording(page)).slice(0, inputLines(downloaded).length),
                     inputLines(downloaded), 'the file\'s input begins the person\'s session');
    // It is the person's now: a key switches the mode.
    await page.focus('#screen');
    const mode = there.mode;
    await page.keyboard.press('Space');
    await waitForState(page, (s, was) => s.mode !== was, mode);
    await page.uncheck('#take-over');
  });

  await step('a script dropped on the page plays', async () => {
    const script = 'mouse 50 50 1\npasses 1\nmouse 50 50 0\npasses 1\nscreen\n';
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'dropped.txt', { type: 'text/plain' }));
      document.getElementById('screen').dispatchEvent(
          new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, script);
    await page.waitForSelector('body[data-state="ended"]', { timeout: 60_000 });
    assert.equal(await page.evaluate(() => window.handrail.output()), headless(script).stdout);
  });
}


// --- The address: ?speed=, file:, a link with a session -----------------

function pageUrl(rest = '') {
  return new URL(`index.html${rest}`, baseUrl).href;
}

async function opened(page, url) {
  await page.goto('about:blank');  // a new fragment alone would not reload
  await page.goto(url);
  await page.waitForSelector('body[data-state="running"], body[data-state="ended"]',
                             { timeout: 30_000 });
}

async function speeds(page) {
  await step('a bad ?speed= is shown on the page with the range it accepts', async () => {
    for (const bad of ['-1', 'abc', '1e9', '2147483648', '']) {
      await opened(page, pageUrl(`?speed=${encodeURIComponent(bad)}`));
      await page.waitForSelector('#problem', { state: 'visible', timeout: 10_000 });
      const text = await page.locator('#problem').innerText();
      assert.ok(text.startsWith(`speed=${bad} is not a pace`), text);
      assert.match(text, /from 0 \(as fast as possible\) to 2147483647\. Running at 300/);
      await waitForState(page, (s) => s.activity === 'running');
      assert.equal((await state(page)).rate, 300);
    }
    for (const good of ['0', '60', '2147483647']) {
      await opened(page, pageUrl(`?speed=${good}`));
      await waitForState(page, (s) => s.activity === 'running' && s.checks > 5);
      assert.equal((await state(page)).rate, Number(good));
      assert.equal(await page.locator('#problem').isVisible(), false, `speed=${good}`);
    }
  });

  await step('opened from the disk, the page says why it cannot start', async () => {
    await page.goto(pathToFileURL(join(pageDir, 'index.html')).href);
    await page.waitForSelector('body[data-state="no-server"]', { timeout: 10_000 });
    const text = await page.locator('#failed').innerText();
    assert.match(text, /opened straight from the disk/);
    assert.match(text, /only from a web server/);
    assert.match(text, /python3 -m http\.server/);
    assert.equal(await page.locator('#status').innerText(), 'cannot start from the disk');
  });
}

// An init script for a browser that cannot compile the program's module,
// as one without WebAssembly SIMD: every compile of a module is refused.
function refuseToCompile() {
  const refuse = () => Promise.reject(new WebAssembly.CompileError('no SIMD in this browser'));
  WebAssembly.instantiate = refuse;
  WebAssembly.instantiateStreaming = refuse;
  WebAssembly.compile = refuse;
  WebAssembly.compileStreaming = refuse;
}

async function cannotCompile(page) {
  await step('a browser that cannot compile the module is told what the page needs', async () => {
    await page.addInitScript(refuseToCompile);
    await page.goto(pageUrl());
    await page.waitForSelector('body[data-state="failed"]', { timeout: 30_000 });
    const text = await page.locator('#failed').innerText();
    assert.match(text, /no SIMD in this browser/);
    assert.match(text, /uses SIMD: it needs Chrome or Edge 91/);
    assert.equal(await page.locator('#status').innerText(), 'could not start');
  });
}

// The lines of a script that feed the machine (no passes, no comments).
function inputLines(script) {
  return script.split('\n').filter((line) => /^(mouse|key) /.test(line));
}

// A drag with the left button held through cells, each taken before the next.
async function drag(page, session, cells) {
  const since = (await recording(page)).length;
  await session.moveTo(cells[0].x, cells[0].y);
  await page.mouse.down();
  for (const { x, y } of cells) {
    await session.moveTo(x, y);
    await waitForRecorded(page, `mouse ${x} ${y} 1`, since);
  }
  await page.mouse.up();
  const end = cells[cells.length - 1];
  await waitForRecorded(page, `mouse ${end.x} ${end.y} 0`, since);
}

// In simulation mode: the left button held on the goal sends everyone
// there; they have left their cells some passes later.
async function assertAgentsSent(page, session, goal) {
  const before = cellsOf(await session.screen(), 'red', PARK);
  await drag(page, session, [goal]);
  await session.moveTo(PARK.x, PARK.y);
  await session.passes(200);  // 40 movement ticks
  const after = cellsOf(await session.screen(), 'red', PARK);
  const moved = [...after].filter((cell) => !before.has(cell)).length;
  assert.ok(moved >= 30, `the agents set out (${moved} on new cells)`);
}

async function links(page) {
  const session = new Session(page);
  await step('Link makes an address that plays the session, then hands it over', async () => {
    await opened(page, pageUrl());
    await session.passes(5);
    await session.moveTo(40, 90);
    await page.mouse.down();
    for (let x = 40; x <= 60; ++x) {
      await session.moveTo(x, 90);
      await session.passes(1);
    }
    await page.mouse.up();
    await waitForRecorded(page, 'mouse 60 90 0');
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.mode === 'simulation');
    await page.click('#pause');
    await waitForState(page, (s) => s.activity === 'paused');
    const script = await recording(page);
    await page.click('#share');
    await page.waitForSelector('#link-box', { state: 'visible', timeout: 10_000 });
    const link = await page.inputValue('#link');
    assert.ok(link.startsWith(pageUrl('#session=')), link);
    assert.ok(link.length - pageUrl('#session=').length <= 8192, 'within the stated limit');
    await opened(page, link);
    await waitForStatus(page, / · playing link · /);
    await page.waitForSelector('body[data-hand-over="yours"]', { timeout: 60_000 });
    const there = await state(page);
    assert.equal(there.activity, 'running', 'the program goes on');
    assert.equal(there.mode, 'simulation', 'in the mode the session was in');
    assert.equal(there.playing, false);
    assert.equal(await page.locator('#ended').isVisible(), false, 'no end');
    assert.match(await page.locator('#notice').innerText(),
                 /link has played; the program is yours, in simulation mode/);
    // The session played is the start of the person's own, which goes on.
    const own = await recording(page);
    assert.deepEqual(inputLines(own).slice(0, inputLines(script).length), inputLines(script));
    await assertAgentsSent(page, session, { x: 100, y: 20 });
  });

  await step('a maze link carries the walls: opened, they are drawn and the person goes on',
             async () => {
    await opened(page, pageUrl());
    await page.waitForSelector('body[data-world="ready"]', { timeout: 30_000 });
    await waitForState(page, (s) => s.mode === 'edit');
    await page.selectOption('#world-kind', 'perfect');
    await page.fill('#world-seed', '3');
    await page.click('#world-generate');
    await page.waitForFunction(() => document.body.dataset.world === 'ready' &&
        /: drawn/.test(document.getElementById('world-status').textContent),
        null, { timeout: 120_000, polling: 20 });
    const walls = await page.evaluate(() => handrailWorld.walls());
    assert.ok((walls.match(/@/g) ?? []).length > 6000, 'a full maze');
    assert.equal(await page.isChecked('#with-session'), true);
    await page.click('#share');
    await page.waitForSelector('#link-box', { state: 'visible', timeout: 10_000 });
    const link = await page.inputValue('#link');
    assert.ok(link.startsWith(pageUrl('#world=')), link.slice(0, 80));
    const length = link.length - pageUrl('#world=').length;
    console.log(`(the maze's link: ${length} characters) `);
    assert.ok(length <= 4096, `well under 8192 characters: ${length}`);
    assert.match(await page.locator('#notice').innerText(),
                 /session is too long for a link .*: it carries the walls and the mode alone/);

    const other = await page.context().newPage();
    try {
      const theirs = new Session(other);
      await other.goto(link);
      await other.waitForSelector('body[data-hand-over="yours"]', { timeout: 120_000 });
      assert.equal(await other.evaluate(() => handrailWorld.walls()), walls,
                   'the new page has the walls the link was made from');
      const there = await state(other);
      assert.deepEqual([there.activity, there.mode], ['running', 'edit']);
      assert.equal(await other.locator('#ended').isVisible(), false);
      // Walls drawn in a corridor, then the agents sent.
      const rows = (await other.evaluate(() => handrailWorld.screen())).split('\n');
      let corridor = null;
      for (let y = 2; y < 120 && corridor === null; ++y) {
        const x = rows[y].indexOf('.....', 2);
        if (x > 0 && x < 100) corridor = [0, 1, 2, 3, 4].map((i) => ({ x: x + i, y }));
      }
      assert.ok(corridor, 'a straight corridor to wall up');
      await other.focus('#screen');
      await drag(other, theirs, corridor);
      const walled = (await other.evaluate(() => handrailWorld.screen())).split('\n');
      assert.deepEqual(corridor.filter(({ x, y }) => walled[y][x] !== '@'), [],
                       'the person\'s walls are drawn');
      await other.keyboard.press('Space');
      await waitForState(other, (s) => s.mode === 'simulation');
      const goalY = rows.findIndex((row, y) => y > 60 && row.indexOf('.', 20) > 0);
      await assertAgentsSent(other, theirs, { x: rows[goalY].indexOf('.', 20), y: goalY });
    } finally {
      await other.close();
    }
  });

  await step('a link too long or damaged is refused, and the page starts as usual', async () => {
    for (const [fragment, why] of [['A'.repeat(8193), /8193 characters; a link carries at most 8192/],
                                   ['not*base64', /damaged \(not base64url\)/],
                                   ['AAAA', /damaged \(it does not unpack\)/],
                                   ['world=AAAA', /world is damaged \(it does not unpack\)/],
                                   ['world=Y2RgAAA', /world is damaged \(not the walls of an arena\)/]]) {
      await opened(page, pageUrl(fragment.startsWith('world=') ? `#${fragment}`
                                                                 : `#session=${fragment}`));
      await page.waitForSelector('#problem', { state: 'visible', timeout: 10_000 });
      assert.match(await page.locator('#problem').innerText(), why);
      await waitForState(page, (s) => s.activity === 'running' && !s.playing && s.mode === 'edit');
    }
  });
}

// --- By keyboard alone ------------------------------------------------

// The element with the focus: its id, or its tag and its parent's id.
async function focused(page) {
  return page.evaluate(() => {
    const e = document.activeElement;
    if (e === null || e === document.body) return 'body';
    return e.id || `${e.tagName.toLowerCase()} in ${e.parentElement.id}`;
  });
}

// Presses Tab (or Shift+Tab) until the focus is on the element; returns the
// elements it went through.
async function tabTo(page, id, backwards = false) {
  const seen = [];
  for (let i = 0; i < 80; ++i) {
    const now = await focused(page);
    if (now === id) return seen;
    seen.push(now);
    await page.keyboard.press(backwards ? 'Shift+Tab' : 'Tab');
  }
  throw new Error(`Tab never reached ${id}: ${seen.join(', ')}`);
}

// The mouse keys: Ctrl+Alt with the arrows (Shift: eight cells), and
// Ctrl+Alt+Space for the left button; from the top left corner (the keys
// stop at the frame) to cell (x, y).
async function mouseKeysTo(page, x, y) {
  for (let i = 0; i < 16; ++i) {
    await page.keyboard.press('Control+Alt+Shift+ArrowLeft');
    await page.keyboard.press('Control+Alt+Shift+ArrowUp');
  }
  for (const [cells, far, near] of [[x - 1, 'Control+Alt+Shift+ArrowRight', 'Control+Alt+ArrowRight'],
                                    [y - 1, 'Control+Alt+Shift+ArrowDown', 'Control+Alt+ArrowDown']]) {
    for (let i = 0; i < Math.floor(cells / 8); ++i) await page.keyboard.press(far);
    for (let i = 0; i < cells % 8; ++i) await page.keyboard.press(near);
  }
}

// Every control the page offers, in the order Tab goes through them.
const TAB_ORDER = [
  'pause', 'back', 'step', 'undo', 'slower', 'pace', 'faster', 'screenshot', 'fullscreen',
  'inspect', 'arena', 'download', 'load', 'take-over', 'share', 'with-session',
  'summary in world', 'world-kind', 'world-seed', 'world-corridor', 'world-generate',
  'world-fit', 'world-load', 'world-save', 'world-clear', 'summary in help', 'screen',
];

async function keyboard(page) {
  const session = new Session(page);
  await step('by keyboard: Tab and Shift+Tab go through every control and the screen',
             async () => {
    await opened(page, pageUrl());
    await waitForState(page, (s) => s.activity === 'running' && s.mode === 'edit');
    assert.equal(await focused(page), 'screen', 'the screen has the keys at first');
    assert.equal(await page.evaluate(() => document.body.dataset.keys), 'pc');
    assert.match(await page.locator('#keys-line').innerText(), /^Keys go to the PC/);
    const outline = await page.evaluate(() => {
      const style = getComputedStyle(document.getElementById('screen'));
      return [style.outlineStyle, parseFloat(style.outlineWidth)];
    });
    assert.deepEqual([outline[0], outline[1] >= 2], ['solid', true], `the ring: ${outline}`);
    // Back from the screen to the first control, then forward to the
    // screen again: every control on the way, in order, both ways.
    const back = await tabTo(page, 'pause', true);
    const forward = await tabTo(page, 'screen');
    assert.deepEqual(forward, TAB_ORDER.slice(0, -1), 'Tab\'s order');
    assert.deepEqual(back.slice(0, TAB_ORDER.length - 1),
                     TAB_ORDER.slice(1).reverse(), 'Shift+Tab\'s order');
    assert.equal(await page.evaluate(() => document.body.dataset.keys), 'pc');
    // Every control has a name a screen reader says.
    const unnamed = await page.evaluate(() => [...document.querySelectorAll(
        'button, input, select, summary, canvas[tabindex]')].filter((e) => {
      if (e.hidden || e.type === 'file' || e.getClientRects().length === 0) return false;
      const label = e.getAttribute('aria-label') || (e.labels && e.labels[0]?.textContent) ||
                    e.textContent;
      return !label || label.trim() === '';
    }).map((e) => e.id || e.outerHTML.slice(0, 40)));
    assert.deepEqual(unnamed, [], 'controls without a name');
    assert.equal(inputLines(await recording(page)).length, 0, 'no key reached the PC');
    assert.equal((await state(page)).mode, 'edit');
  });

  await step('by keyboard: Enter and Space press the focused control, never the PC',
             async () => {
    await tabTo(page, 'pause', true);
    assert.match(await page.locator('#keys-line').innerText(), /^Keys go to the page's controls/);
    await page.keyboard.press('Enter');
    await waitForState(page, (s) => s.activity === 'paused');
    assert.equal(await focused(page), 'pause', 'the button keeps the focus');
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.activity === 'running');
    await tabTo(page, 'pace');
    await page.keyboard.press('ArrowLeft');
    await waitForState(page, (s) => s.rate === 150);
    await page.keyboard.press('End');
    await waitForState(page, (s) => s.rate === 0);
    await page.waitForSelector('#pace[aria-valuetext="as fast as possible"]', { timeout: 10_000 });
    await page.keyboard.press('Home');
    await waitForState(page, (s) => s.rate === 5);
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowRight');
    await waitForState(page, (s) => s.rate === 300);
    await page.waitForSelector('#pace[aria-valuetext="300 passes a second"]', { timeout: 10_000 });
    assert.equal(inputLines(await recording(page)).length, 0, 'no key reached the PC');
    // On the screen a key is the PC's, and the new mode is announced.
    await tabTo(page, 'screen');
    await page.keyboard.press('KeyM');
    await waitForState(page, (s) => s.mode === 'simulation');
    await page.waitForFunction(() =>
      document.getElementById('announce').textContent === 'simulation mode');
    assert.equal(await page.getAttribute('#announce', 'role'), 'status');
    await page.keyboard.press('KeyM');
    await waitForState(page, (s) => s.mode === 'edit');
  });

  const wall = [];
  for (let x = 10; x <= 40; ++x) wall.push({ x, y: 30 });
  await step('by keyboard: the mouse keys draw a wall and send the agents', async () => {
    await session.measure();
    const before = await session.screen();
    const free = wall.filter(({ x, y }) => before[y][x] !== 'red');
    await mouseKeysTo(page, wall[0].x, wall[0].y);
    await waitForRecorded(page, `mouse ${wall[0].x} ${wall[0].y} 0`);
    await page.keyboard.press('Control+Alt+Space');  // the left button down
    for (let i = 1; i < wall.length; ++i) await page.keyboard.press('Control+Alt+ArrowRight');
    await page.keyboard.press('Control+Alt+Space');  // and up
    const end = wall[wall.length - 1];
    await waitForRecorded(page, `mouse ${end.x} ${end.y} 0`);
    await mouseKeysTo(page, PARK.x, PARK.y);
    await waitForRecorded(page, `mouse ${PARK.x} ${PARK.y} 0`);
    let screen = await session.screen();
    assert.deepEqual(gaps(free, (x, y) => screen[y][x]), [], 'the mouse keys walled the row');

    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.mode === 'simulation');
    const goal = { x: 15, y: 110 };
    const agentsBefore = cellsOf(screen, 'red', PARK);
    await mouseKeysTo(page, goal.x, goal.y);
    await page.keyboard.press('Control+Alt+Space');
    await waitForRecorded(page, `mouse ${goal.x} ${goal.y} 1`);
    await session.passes(5);
    await page.keyboard.press('Control+Alt+Space');
    await waitForRecorded(page, `mouse ${goal.x} ${goal.y} 0`);
    await mouseKeysTo(page, PARK.x, PARK.y);
    await session.passes(1500);
    screen = await session.screen();
    const agentsAfter = cellsOf(screen, 'red', PARK);
    assert.ok(near(agentsAfter, goal, 15) >= near(agentsBefore, goal, 15) + 30,
              `the agents went to the goal (${near(agentsAfter, goal, 15)} near it)`);
    assert.deepEqual(gaps(free, (x, y) => screen[y][x]), [], 'the wall stands');
  });

  await step('by keyboard: the World menu, Download, Link and Load', async () => {
    await tabTo(page, 'world-generate', true);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.body.dataset.world === 'ready' &&
        /: drawn/.test(document.getElementById('world-status').textContent),
        null, { timeout: 120_000, polling: 20 });
    assert.equal(await focused(page), 'world-generate');
    const saved = page.waitForEvent('download', { timeout: 30_000 });
    await tabTo(page, 'download', true);
    await page.keyboard.press('Enter');
    const script = readFileSync(await (await saved).path(), 'latin1');
    assert.ok(inputLines(script).length > 100, 'the session, maze and all');
    await tabTo(page, 'share');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#link-box', { state: 'visible', timeout: 10_000 });
    assert.ok((await page.inputValue('#link')).startsWith(pageUrl('#world=')));
    // The session plays at the page's pace: as fast as possible here.
    await tabTo(page, 'pace', true);
    await page.keyboard.press('End');
    await waitForState(page, (s) => s.rate === 0);
    await tabTo(page, 'take-over');
    await page.keyboard.press('Space');
    assert.equal(await page.isChecked('#take-over'), true);
    const chooser = page.waitForEvent('filechooser', { timeout: 10_000 });
    await tabTo(page, 'load', true);
    await page.keyboard.press('Enter');
    await (await chooser).setFiles({ name: 'mine.txt', mimeType: 'text/plain',
                                     buffer: Buffer.from(script, 'latin1') });
    await page.waitForSelector('body[data-hand-over="yours"]', { timeout: 120_000 });
    // The World menu went back to edit mode to draw: the session ends there.
    assert.equal((await state(page)).mode, 'edit', 'where the session left it');
  });

  await step('by keyboard: Esc on the screen ends, Start again has the focus', async () => {
    await tabTo(page, 'screen');
    await page.keyboard.press('Escape');
    await page.waitForSelector('body[data-state="ended"]', { timeout: 30_000 });
    assert.equal(await focused(page), 'again');
    await page.keyboard.press('Enter');
    await waitForState(page, (s) => s.activity === 'running' && s.mode === 'edit');
  });
}

// --- Undo, Clear walls, pinning an agent --------------------------------

async function wallCount(page) {
  return ((await page.evaluate(() => handrailWorld.walls())).match(/@/g) ?? []).length;
}

// The page point over the centre of an arena cell in the inspector's copy.
async function inInspector(page, cell) {
  return page.evaluate(([x, y]) => {
    const c = document.getElementById('inspector');
    const box = c.getBoundingClientRect();
    const scale = Math.min(box.width / c.width, box.height / c.height);
    return { x: box.left + (x + 0.5) * scale, y: box.top + (y + 0.5) * scale };
  }, Session.cellCentre(cell));
}

async function editing(page) {
  const session = new Session(page);
  const row = (y) => Array.from({ length: 21 }, (_, i) => ({ x: 20 + i, y }));
  let ring;
  await step('Undo takes back the last strokes exactly; the session replays so', async () => {
    await opened(page, pageUrl());
    await waitForState(page, (s) => s.activity === 'running' && s.mode === 'edit');
    await page.waitForSelector('body[data-world="ready"]');
    ring = await wallCount(page);  // the frame's ring, always walled
    await drag(page, session, row(20));
    const one = await wallCount(page);
    await drag(page, session, row(40));
    assert.ok(await wallCount(page) > one, 'the second stroke');
    await page.click('#undo');
    await page.waitForFunction((one) =>
      (handrailWorld.walls().match(/@/g) ?? []).length === one, one, { timeout: 60_000 });
    await page.focus('#screen');
    await page.keyboard.press('Control+Alt+KeyZ');
    await page.waitForFunction((ring) =>
      (handrailWorld.walls().match(/@/g) ?? []).length === ring, ring, { timeout: 60_000 });
    await page.keyboard.press('Control+Alt+KeyZ');
    await page.waitForSelector('#notice:has-text("Nothing to undo in this visit to edit mode")');
    const script = await download(page);
    assert.equal(inputLines(script).filter((l) => l.endsWith(' 1')).length, 0,
                 'no stroke left in the session');
    const replay = headless(`${script}screen\n`);
    assert.equal(replay.status, 0, replay.stderr);
    assert.deepEqual(arenaOfDump(lastScreenDump(replay.stdout)),
                     (await page.evaluate(() => handrailWorld.screen())).split('\n')
                         .slice(0, ARENA_HEIGHT), 'headless shows the arena the page shows');
  });

  await step('Clear walls erases every wall through the edit mode, into the session',
             async () => {
    await drag(page, session, row(30));
    await drag(page, session, row(50));
    await page.click('#world-clear');
    await page.waitForFunction((ring) =>
      (handrailWorld.walls().match(/@/g) ?? []).length === ring, ring, { timeout: 60_000 });
    const script = await download(page);
    const replay = headless(`${script}screen\n`);
    assert.equal(replay.status, 0, replay.stderr);
    assert.ok(!lastScreenDump(replay.stdout).slice(1, ARENA_HEIGHT - 1)
        .some((line) => line.slice(1, ARENA_WIDTH - 1).includes('3')), 'no wall headless');
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.mode === 'simulation');
    await page.click('#undo');
    await page.waitForSelector('#notice:has-text("Undo works in edit mode")');
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.mode === 'edit');
  });

  await step('a click on an agent in the inspector pins it; To detour stops at its detour',
             async () => {
    // A wall across the middle, which the agents on its left must go round.
    const wall = Array.from({ length: 100 }, (_, i) => ({ x: 70, y: 14 + i }));
    await drag(page, session, wall);
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.mode === 'simulation');
    await page.setViewportSize({ width: 2000, height: 800 });
    await page.click('#inspect');
    await page.waitForSelector('#to-detour', { state: 'visible' });
    await page.waitForFunction(() => {
      const c = document.getElementById('screen');
      return c.width < 2000 && c.width === Math.round(c.clientWidth);
    }, null, { timeout: 5_000 });
    await session.measure();
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(3);
    const agents = [...cellsOf(await session.screen(), 'red', PARK)].map(cellOf)
        .filter(({ x, y }) => x < 50 && y > 30 && y < 100);
    assert.ok(agents.length > 0, 'an agent left of the wall');
    const at = await inInspector(page, agents[0]);
    await page.mouse.click(at.x, at.y);
    const pinned = await page.waitForFunction(() => {
      const m = /^Agent (\d+) pinned\.$/.exec(document.getElementById('notice').textContent);
      return m && Number(m[1]);
    }, null, { timeout: 10_000 });
    const id = await pinned.jsonValue();
    await session.moveTo(100, 64);  // everyone sent beyond the wall
    await page.mouse.down();
    await session.passes(3);
    await page.mouse.up();
    await page.click('#to-detour');
    await waitForState(page, (s) => s.activity === 'paused');
    await page.waitForFunction((id) => new RegExp(`^Agent ${id}: a detour or give-up ` +
        'at tick \\d+\\.$').test(document.getElementById('notice').textContent), id);
    await page.click('#inspect');
    await page.setViewportSize({ width: 1000, height: 800 });
  });
}

// --- A phone with touch ------------------------------------------------

// --- The World menu's drawing in the session ---------------------------

// A screen dump's arena as the page's World menu shows it (without the
// cursor): '@' a wall or the frame, 'A' an agent, '.' anything else.
function arenaOfDump(dump) {
  return dump.slice(0, ARENA_HEIGHT).map((row, y) => [...row.slice(0, ARENA_WIDTH)]
      .map((c, x) => (x === 0 || y === 0 || x === ARENA_WIDTH - 1 || y === ARENA_HEIGHT - 1 ||
                      c === '3' ? '@' : c === '4' ? 'A' : '.')).join(''));
}

async function worlds(page) {
  await step('a maze drawn from the World menu is in the downloaded session', async () => {
    await page.goto(new URL('index.html', baseUrl).href);
    await page.waitForSelector('body[data-state="running"][data-world="ready"]',
                               { timeout: 30_000 });
    await waitForState(page, (s) => s.mode === 'edit');
    await page.focus('#screen');
    await page.keyboard.press('Space');  // the menu switches back to edit mode first
    await waitForState(page, (s) => s.mode === 'simulation');
    await page.selectOption('#world-kind', 'perfect');
    await page.fill('#world-seed', '1');
    await page.fill('#world-corridor', '1');
    await page.click('#world-generate');
    await page.waitForFunction(() => document.body.dataset.world === 'ready' &&
        document.getElementById('world-status').textContent.startsWith('perfect maze, seed 1: drawn'),
        null, { timeout: 120_000, polling: 20 });
    await waitForState(page, (s) => s.mode === 'edit');
    const shown = (await page.evaluate(() => handrailWorld.screen())).split('\n');
    const maze = readFileSync(join(dirname(fileURLToPath(import.meta.url)),
                                   '../../../examples/maps/perfect.map'), 'latin1')
        .split('\n').slice(4, 4 + ARENA_HEIGHT);
    const unlike = [];
    for (let y = 0; y < ARENA_HEIGHT; ++y) {
      for (let x = 0; x < ARENA_WIDTH; ++x) {
        if (shown[y][x] !== 'A' && shown[y][x] !== maze[y][x]) unlike.push(`${x},${y}`);
      }
    }
    assert.deepEqual(unlike.slice(0, 5), [], 'the page shows the maze');

    const saved = page.waitForEvent('download', { timeout: 30_000 });
    await page.click('#download');
    const session = readFileSync(await (await saved).path(), 'latin1');
    const lines = session.split('\n');
    assert.ok(lines.filter((line) => /^mouse \d+ \d+ 1$/.test(line)).length > 100,
              'the drawing\'s strokes are in the session');
    assert.equal(lines.filter((line) => line === 'key 0x3920').length, 2,
                 'the person\'s Space and the menu\'s switch back to edit mode');
    const replay = headless(`${session}screen\n`);
    assert.equal(replay.status, 0, replay.stderr);
    assert.deepEqual(arenaOfDump(lastScreenDump(replay.stdout)), shown.slice(0, ARENA_HEIGHT),
                     'handrail --headless on the session shows the world the page showed');
  });
}

// --- Back in time ------------------------------------------------------

// The tick the status line says the session stands at in its past, once
// the predicate accepts it (the picture is drawn in the same frame).
async function pausedInThePast(page, predicate, arg) {
  const handle = await page.waitForFunction(([source, arg]) => {
    const m = / · paused · back in time at tick (\d+) · /.exec(
        document.getElementById('status').textContent);
    return m !== null && (0, eval)(source)(Number(m[1]), arg) ? Number(m[1]) : null;
  }, [String(predicate), arg], { timeout: 60_000, polling: 10 });
  return handle.jsonValue();
}

async function download(page) {
  const saved = page.waitForEvent('download', { timeout: 30_000 });
  await page.click('#download');
  return readFileSync(await (await saved).path(), 'latin1');
}

// The downloaded session, headless, shows the screen the page shows and
// runs to the check the page stands at.
async function assertDownloadReplaysToTheScreen(page, session, cursor) {
  await session.measure();  // the page may have scrolled to a control
  const shown = await session.screen();
  const script = await download(page);
  const replay = headless(`${script}screen\n`);
  assert.equal(replay.status, 0, replay.stderr);
  assertDumpShows(lastScreenDump(replay.stdout), shown, cursor);
  const ended = replay.stdout.split('\n').find((l) => l.startsWith('ended'));
  assert.equal(Number(/passes=(\d+)/.exec(ended)[1]), (await state(page)).checks + 1,
               'the replay runs to the check the page stands at, then Esc');
  return script;
}

// Passes of a session that takes long enough to run again for the status
// line to count them (the page stays quiet for a tenth of a second).
const LONG_SESSION_PASSES = 1_000_000;

async function backInTime(page) {
  const session = new Session(page);
  const cursor = { x: 25, y: 5 };  // where the pointer is left throughout
  let released = 0;  // the tick count once the goal was let go, still far off
  await step('back in time: the agents sent walking, then paused', async () => {
    await page.goto(new URL('index.html', baseUrl).href);
    await page.waitForSelector('body[data-state="running"]', { timeout: 30_000 });
    await waitForState(page, (s) => s.mode === 'edit');
    await page.focus('#screen');
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.mode === 'simulation');
    assert.equal(await page.isHidden('#timeline'), true, 'no slider while running');
    await session.moveTo(5, 5);
    await page.mouse.down();
    for (let x = 5; x <= cursor.x; ++x) {
      await session.moveTo(x, 5);
      await session.passes(2);
    }
    await page.mouse.up();
    await waitForRecorded(page, `mouse ${cursor.x} 5 0`);
    released = (await state(page)).ticks;
    await session.passes(100);
    await page.click('#pause');
    await waitForState(page, (s) => s.activity === 'paused');
    await page.waitForSelector('#timeline', { state: 'visible', timeout: 5_000 });
  });

  const back = [];  // back[i]: after i + 1 steps back
  await step('Ctrl+Alt+B and Back step back a tick at a time', async () => {
    const first = await state(page);
    assert.equal(first.tick, first.ticks);
    // Out of the present...
    await page.keyboard.press('Control+Alt+KeyB');
    const fromPresent = await pausedInThePast(page, (t, end) => t < end, first.tick + 1);
    assert.equal(fromPresent, first.tick - 1,
                 'one press, paused between ticks or not: the tick before the one on show');
    // ...then on back from a tick at which the agents were surely still
    // walking, however late the pause came: soon after the goal was let go,
    // with most of them still far from it, and the pointer already at rest.
    const walking = released + 12;
    assert.ok(walking < fromPresent, `paused at ${fromPresent}, let go at ${released}`);
    await page.locator('#tick-slider').fill(String(walking));
    await pausedInThePast(page, (t, walking) => t === walking, walking);
    for (const how of ['key', 'button', 'key']) {
      const before = back.length === 0 ? walking : back[back.length - 1].tick;
      if (how === 'key') await page.keyboard.press('Control+Alt+KeyB');
      else await page.click('#back');
      const tick = await pausedInThePast(page, (t, before) => t < before, before);
      back.push({ tick, screen: await session.rawScreen() });
    }
    assert.equal(back[0].tick, walking - 1);
    assert.equal(back[1].tick, back[0].tick - 1);
    assert.equal(back[2].tick, back[1].tick - 1);
    assert.notDeepEqual(back[2].screen, back[0].screen, 'the agents should have moved');
    assert.equal((await state(page)).ticks, first.ticks, 'the ticks ahead are still there');
    assert.equal(await page.locator('#tick-slider').inputValue(), String(back[2].tick));
  });

  await step('Ctrl+Alt+N and Step go on through the same input to the same worlds',
             async () => {
    for (const [i, how] of [[1, 'key'], [0, 'button']]) {
      if (how === 'key') await page.keyboard.press('Control+Alt+KeyN');
      else await page.click('#step');
      const want = back[i].tick;
      assert.equal(await pausedInThePast(page, (t, want) => t === want, want), want);
      assert.deepEqual(await session.rawScreen(), back[i].screen, `stepped on to tick ${want}`);
    }
    // The session standing here, headless: the world shown.
    await assertDownloadReplaysToTheScreen(page, session, cursor);
  });

  await step('the slider goes to a chosen tick, back or ahead', async () => {
    const chosen = back[2].tick - 4;
    await page.locator('#tick-slider').fill(String(chosen));
    await pausedInThePast(page, (t, chosen) => t === chosen, chosen);
    assert.equal(await page.locator('#tick-shown').innerText(),
                 `tick ${chosen} of ${(await state(page)).ticks}`);
    await assertDownloadReplaysToTheScreen(page, session, cursor);
    await page.locator('#tick-slider').fill(String(back[0].tick));
    await pausedInThePast(page, (t, want) => t === want, back[0].tick);
    await session.measure();
    assert.deepEqual(await session.rawScreen(), back[0].screen, 'ahead again to the same world');
  });

  await step('going on from the past: the Download replays to the resumed session', async () => {
    await page.focus('#screen');
    await page.keyboard.press('KeyA');  // any key goes on, swallowed
    await waitForState(page, (s) => s.activity === 'running' && !s.inPast);
    const held = (await state(page)).checks;
    const since = (await recording(page)).length;
    await session.moveTo(60, 100);  // a new goal for everyone
    await page.mouse.down();
    await session.passes(3);
    await page.mouse.up();
    await session.moveTo(cursor.x, 5);
    await waitForRecorded(page, `mouse ${cursor.x} 5 0`, since);
    await waitForState(page, (s, held) => s.checks > held + 50, held);
    await page.click('#pause');
    await waitForState(page, (s) => s.activity === 'paused');
    const script = await assertDownloadReplaysToTheScreen(page, session, cursor);
    assert.doesNotMatch(script, /^key 0x011B$/m, 'going back typed the session no Esc');
    assert.doesNotMatch(script, /^key 0x1E61$/m, 'the key that went on was swallowed');
    assert.match(script, /^mouse 60 100 1$/m, 'what followed is in the session');
  });

  await step('going back a long way: the status says how far it has got', async () => {
    // Run flat out in simulation mode to a session long enough that running
    // it again takes well over the tenth of a second before the status
    // shows the count (about two seconds here).
    await opened(page, pageUrl('?speed=0'));
    await waitForState(page, (s) => s.mode === 'edit');
    await page.focus('#screen');
    await page.keyboard.press('Space');
    await waitForState(page, (s) => s.mode === 'simulation');
    await waitForState(page, (s, n) => s.checks > n, LONG_SESSION_PASSES);
    await page.click('#pause');
    await waitForState(page, (s) => s.activity === 'paused');
    const paused = await state(page);
    // Every text the status line takes from here on, as the page sets it.
    await page.evaluate(() => {
      window.statusSeen = [];
      const status = document.getElementById('status');
      new MutationObserver(() => window.statusSeen.push(status.textContent))
          .observe(status, { childList: true, characterData: true, subtree: true });
    });
    const chosen = paused.ticks - 10;
    await page.locator('#tick-slider').fill(String(chosen));
    assert.equal(await pausedInThePast(page, (t, chosen) => t === chosen, chosen), chosen);
    const seen = await page.evaluate(() => window.statusSeen);
    const counts = seen.map((text) => /^going back: pass (\d+) of (\d+)$/.exec(text))
        .filter((m) => m !== null).map((m) => ({ at: Number(m[1]), to: Number(m[2]) }));
    assert.ok(counts.length > 0, `no count while going back: ${JSON.stringify(seen)}`);
    const to = counts[0].to;
    assert.ok(to > LONG_SESSION_PASSES / 2 && to <= paused.checks + 1,
              `going back to check ${to} of a session of ${paused.checks}`);
    for (const [i, count] of counts.entries()) {
      assert.equal(count.to, to, 'one goal throughout');
      assert.ok(count.at >= 0 && count.at <= count.to, `pass ${count.at} of ${count.to}`);
      if (i > 0) assert.ok(count.at >= counts[i - 1].at, 'the count never goes back');
    }
    assert.match(seen[seen.length - 1], new RegExp(` · paused · back in time at tick ${chosen} · `),
                 'it ends standing at the chosen tick');
    const there = await state(page);
    assert.ok(there.inPast && there.tick === chosen && there.checks < to,
              `stands at tick ${there.tick}, check ${there.checks}`);
  });
}

async function fitsWithoutSidewaysScrolling(page) {
  const fit = await page.evaluate(() => {
    const out = [];
    const width = window.innerWidth;
    const height = window.innerHeight;
    for (const element of document.querySelectorAll('header button, #title, #screen')) {
      const box = element.getBoundingClientRect();
      if (box.width === 0) continue;  // not shown
      if (box.left < 0 || box.right > width + 0.5 || box.top < 0 || box.bottom > height + 0.5) {
        out.push(`${element.id || element.tagName} at ${box.left},${box.top}-${box.right},${box.bottom}`);
      }
    }
    return { scroll: document.documentElement.scrollWidth, width, outside: out };
  });
  assert.ok(fit.scroll <= fit.width, `the page scrolls sideways (${fit.scroll} > ${fit.width})`);
  assert.deepEqual(fit.outside, [], 'controls outside the view');
}

async function touchStroke(page, session, cdp, path) {
  await session.measure();
  const at = (cell) => session.pagePoint(cell.x, cell.y);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at(path[0])] });
  for (const cell of path.slice(1)) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [at(cell)] });
    await session.passes(1);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const end = path[path.length - 1];
  await waitForRecorded(page, `mouse ${end.x} ${end.y} 0`);
}

const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true,
                deviceScaleFactor: 2 };

// The phone's inspector: its pane below the screen at the page's full
// width, or beside it and inside the page; the panel's text drawn at 1.5
// CSS pixels a pixel or more (capitals of 10.5 CSS pixels: 15-pixel type),
// and there (light pixels of text in the panel's part).
async function assertPhoneInspectorReads(page, where) {
  await page.waitForFunction(() => window.handrailInspectorLayout().panelRows > 100,
                             null, { timeout: 10_000 });
  const shown = await page.evaluate(() => {
    const box = (id) => document.getElementById(id).getBoundingClientRect().toJSON();
    const c = document.getElementById('inspector');
    const layout = window.handrailInspectorLayout();
    const { panel } = layout;
    const data = c.getContext('2d').getImageData(panel.x, panel.y, panel.width, panel.height).data;
    let light = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] >= 200 && data[i + 1] >= 200 && data[i + 2] >= 200) ++light;
    }
    return { layout, light, pane: box('inspector-pane'), screen: box('screen'),
             width: innerWidth };
  });
  assert.equal(shown.layout.parts, true, 'the view in its parts');
  assert.ok(shown.layout.textScale >= 1.5,
            `the panel's capitals ${7 * shown.layout.textScale} CSS pixels tall`);
  assert.ok(shown.light >= 2000 * shown.layout.panel.scale ** 2, `the panel's text (${shown.light})`);
  assert.ok(shown.pane.right <= shown.width + 0.5, 'the pane inside the page');
  if (where === 'below') {
    assert.ok(shown.pane.top >= shown.screen.bottom - 1, 'below the screen');
    assert.ok(shown.pane.width >= shown.width - 1, `full width (${shown.pane.width})`);
  } else {
    assert.ok(shown.pane.left >= shown.screen.right - 1, 'beside the screen');
  }
}

// The status line's mode, first and whole however narrow the line.
async function assertModeWhole(page, mode) {
  const shown = await page.evaluate(() => {
    const e = document.getElementById('status-mode');
    const box = e.getBoundingClientRect();
    return { text: e.textContent, first: e === e.parentElement.firstElementChild,
             cut: e.scrollWidth > e.clientWidth + 0.5, right: box.right, width: innerWidth,
             header: document.querySelector('header').getBoundingClientRect().right };
  });
  assert.equal(shown.text, mode);
  assert.ok(shown.first && !shown.cut && shown.right <= Math.min(shown.width, shown.header) + 0.5,
            `the mode is cut: ${JSON.stringify(shown)}`);
}

async function phone(page) {
  const session = new Session(page);
  await step('a phone in portrait: it fits, with the touch controls', async () => {
    await opened(page, pageUrl());
    await waitForState(page, (s) => s.activity === 'running' && s.mode === 'edit');
    for (const id of ['#switch-mode', '#erase', '#end']) {
      assert.ok(await page.locator(id).isVisible(), `${id} is shown`);
    }
    await fitsWithoutSidewaysScrolling(page);
    // The closer view is on: the arena fills the screen's width.
    assert.equal(await page.getAttribute('#arena', 'aria-pressed'), 'true');
    await session.measure();
    const arenaWidth = session.picture.width * ARENA_WIDTH / SCREEN_WIDTH;
    assert.ok(arenaWidth >= session.geometry.width - 3,
              `the arena is ${arenaWidth} of ${session.geometry.width} pixels wide`);
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(3);
    const zoomed = await session.screen();
    for (let y = 0; y < ARENA_HEIGHT; ++y) {
      assert.equal(zoomed[y][0], 'grey', `frame at (0, ${y})`);
      assert.equal(zoomed[y][ARENA_WIDTH - 1], 'grey', `frame at (119, ${y})`);
    }
    await page.tap('#inspect');
    await page.waitForSelector('#inspector', { state: 'visible', timeout: 5_000 });
    const [screen, inspector] = await page.evaluate(() => ['screen', 'inspector'].map((id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return { top: box.top, bottom: box.bottom, right: box.right };
    }));
    assert.ok(inspector.top >= screen.bottom - 1, 'the inspector is below the screen');
    assertSharp(await inspectorShown(page));
    await assertPhoneInspectorReads(page, 'below');
    // A tap on an agent in the inspector's copy of the arena pins it.
    await session.measure();  // the screen made room for the pane
    const agent = [...cellsOf(await session.screen(), 'red', PARK)].map(cellOf)
        .find(({ x, y }) => x > 3 && y > 3 && y < 50);
    const spot = await page.evaluate(([x, y]) => {
      const c = document.getElementById('inspector');
      const { arena } = window.handrailInspectorLayout();
      const pane = document.getElementById('inspector-pane');
      pane.scrollTop = arena.y / devicePixelRatio;
      const box = c.getBoundingClientRect();
      const css = box.width / c.width;
      return { x: box.left + (arena.x + (x + 0.5) * arena.scale) * css,
               y: box.top + (arena.y + (y + 0.5) * arena.scale) * css };
    }, Session.cellCentre(agent));
    await page.touchscreen.tap(spot.x, spot.y);
    await page.waitForFunction(() =>
      /^Agent \d+ pinned\.$/.test(document.getElementById('notice').textContent));
    await fitsWithoutSidewaysScrolling(page);
    await assertModeWhole(page, 'edit mode');
    await page.tap('#pause');
    await waitForState(page, (s) => s.activity === 'paused');
    await waitForStatus(page, /^edit mode · paused · /);
    await assertModeWhole(page, 'edit mode');
    await page.tap('#pause');
    await page.tap('#inspect');
    await page.waitForSelector('#inspector', { state: 'hidden', timeout: 5_000 });
  });

  await step('touch: draw, erase, switch mode, send the agents, end', async () => {
    const cdp = await page.context().newCDPSession(page);
    await session.measure();
    const before = await session.screen();
    const row = [];
    for (let x = 20; x <= 50; ++x) row.push({ x, y: 30 });
    const free = row.filter(({ x, y }) => before[y][x] !== 'red');
    await touchStroke(page, session, cdp, row);
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(3);
    let screen = await session.screen();
    assert.deepEqual(gaps(free, (x, y) => screen[y][x]), [], 'the finger drew walls');

    await page.tap('#erase');
    await page.waitForSelector('#erase[aria-pressed="true"]', { timeout: 10_000 });
    const erased = row.filter(({ x }) => x >= 30 && x <= 40);
    await touchStroke(page, session, cdp, erased);
    assert.match(await recording(page), /^mouse 35 30 2$/m, 'the finger is the right button');
    await page.tap('#erase');
    await page.waitForSelector('#erase[aria-pressed="false"]', { timeout: 10_000 });
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(3);
    screen = await session.screen();
    for (const { x, y } of free) {
      const want = x >= 30 && x <= 40 ? 'black' : 'cyan';
      assert.equal(screen[y][x], want, `cell (${x}, ${y})`);
    }

    await page.tap('#switch-mode');
    await waitForState(page, (s) => s.mode === 'simulation');
    const goal = { x: 15, y: 110 };
    const agentsBefore = cellsOf(screen, 'red', PARK);
    await session.measure();
    await cdp.send('Input.dispatchTouchEvent',
                   { type: 'touchStart', touchPoints: [session.pagePoint(goal.x, goal.y)] });
    await session.passes(10);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitForRecorded(page, `mouse ${goal.x} ${goal.y} 0`);
    assert.match(await recording(page), new RegExp(`^mouse ${goal.x} ${goal.y} 1$`, 'm'),
                 'the finger on the goal is the left button');
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(1500);
    const agentsAfter = cellsOf(await session.screen(), 'red', PARK);
    assert.ok(near(agentsAfter, goal, 15) >= near(agentsBefore, goal, 15) + 30,
              `the agents went to the goal (${near(agentsAfter, goal, 15)} near it)`);

    await page.tap('#end');
    await page.waitForSelector('body[data-state="ended"]', { timeout: 30_000 });
    assert.match(await recording(page), /^key 0x011B$/m, 'End typed Esc');
    await cdp.detach();
  });

  await step('a phone in landscape: header and controls in view, the screen beside', async () => {
    await page.setViewportSize({ width: 844, height: 390 });
    await page.tap('#again');
    await waitForState(page, (s) => s.activity === 'running' && s.mode === 'edit');
    await page.waitForFunction(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return box.height > 300 && box.width > 400;
    }, null, { timeout: 5_000 });
    await fitsWithoutSidewaysScrolling(page);
    await waitForStatus(page, /^edit mode · /);
    await assertModeWhole(page, 'edit mode');
    await page.tap('#inspect');
    await page.waitForSelector('#inspector', { state: 'visible', timeout: 5_000 });
    await assertPhoneInspectorReads(page, 'beside');
    await fitsWithoutSidewaysScrolling(page);
    await page.tap('#inspect');
    await page.waitForSelector('#inspector', { state: 'hidden', timeout: 5_000 });
  });

  await step('Zoom off: the whole screen at 4:3 again', async () => {
    await page.tap('#arena');
    assert.equal(await page.getAttribute('#arena', 'aria-pressed'), 'false');
    await session.moveTo(PARK.x, PARK.y);
    await session.passes(3);
    const screen = await session.screen();
    assert.equal(screen[ARENA_HEIGHT - 1][60], 'grey', 'the frame\'s bottom edge');
    assert.equal(screen[64][ARENA_WIDTH - 1], 'grey', 'the frame\'s right edge');
    assert.equal(screen[150][250], 'black', 'the screen beyond the arena');
    await page.tap('#arena');
  });
}

const pageDir = resolve(process.argv[2] ?? '');
if (!process.argv[2]) {
  console.error('usage: node page_test.mjs PAGE_DIR [HANDRAIL]');
  process.exit(2);
}
// The command line's program, to replay the page's sessions headless.
const handrailBinary = resolve(process.argv[3] ?? process.env.HANDRAIL_BINARY ??
    join(dirname(fileURLToPath(import.meta.url)), '../../../build/plain/app/handrail'));
if (!existsSync(handrailBinary)) {
  console.error(`browser test: no ${handrailBinary}; build it first (cmake --build build/plain) ` +
                'or name it as the second argument');
  process.exit(1);
}
for (const file of ['index.html', 'page.js', 'handrail.js', 'handrail.wasm']) {
  if (!existsSync(join(pageDir, file))) {
    console.error(`browser test: no ${file} in ${pageDir}; build the page first (scripts/build-web)`);
    process.exit(1);
  }
}

// The inspector's canvas as shown: how many device pixels across and down
// each of its pixels takes, how it is sampled, and where it is.
async function inspectorShown(page) {
  return page.evaluate(() => {
    const c = document.getElementById('inspector');
    const box = c.getBoundingClientRect();
    const screen = document.getElementById('screen').getBoundingClientRect();
    return { across: box.width * devicePixelRatio / c.width,
             down: box.height * devicePixelRatio / c.height,
             rendering: getComputedStyle(c).imageRendering,
             box: { left: box.left, top: box.top, right: box.right },
             screen: { right: screen.right, bottom: screen.bottom } };
  });
}

// Readable: a whole number of device pixels to each of its own, the same
// across and down, never smoothed.
function assertSharp(shown) {
  assert.equal(shown.rendering, 'pixelated', 'the inspector is sampled nearest');
  const scale = Math.round(shown.across);
  assert.ok(scale >= 1 && Math.abs(shown.across - scale) < 0.01 &&
            Math.abs(shown.down - scale) < 0.01,
            `the inspector at ${shown.across} x ${shown.down} device pixels a pixel`);
}

let baseUrl;  // where the page is served
// PAGE_TEST_PARTS=links,phone runs only those parts (while working on one).
const only = process.env.PAGE_TEST_PARTS?.split(',') ?? null;
await runInBrowser('browser test', pageDir, async (withPage, url) => {
  baseUrl = url;
  const part = async (options, action) => {
    if (only === null || only.includes(action.name)) await withPage(options, action);
  };
  await part({}, run);
  await part({}, keyboard);
  await part({}, editing);
  await part({}, speeds);
  await part({}, links);
  await part({}, worlds);
  await part({}, backInTime);
  await part({ expectedErrors: /no SIMD in this browser/ }, cannotCompile);
  await part(PHONE, phone);
});
