// The page's World menu end to end, in headless Chromium: maps loaded with
// the file picker and by dropping, a picture, a generated maze and a bad
// map, each drawn into the running program, the first from simulation mode;
// every time the arena on screen is the map (its walls, with the agents
// standing where they stand), and Save map downloads those walls.
//   node world_menu_test.mjs PAGE_DIR [MAPS_DIR]
// Exit status 0 passed, 1 failed, 77 skipped (no browser that starts).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runInBrowser } from './browser.mjs';

const ARENA_WIDTH = 120;
const ARENA_HEIGHT = 128;
const AGENTS = 100;
const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.argv[2] ?? join(here, '../../../build/web/web'));
const mapsDir = resolve(process.argv[3] ?? join(here, '../../../examples/maps'));

// An arena-sized map file's rows.
function rowsOf(text) {
  const lines = text.split(/\r?\n/);
  assert.deepEqual(lines.slice(0, 4), ['type octile', `height ${ARENA_HEIGHT}`,
                                      `width ${ARENA_WIDTH}`, 'map']);
  return lines.slice(4, 4 + ARENA_HEIGHT);
}

// The screen's arena ('@' wall, 'A' agent, '.' free) against a map's rows:
// every cell the map's, but where an agent stands. Returns the agents seen.
function assertScreenIsMap(screen, rows, what) {
  const shown = screen.split('\n');
  let agents = 0;
  const wrong = [];
  for (let y = 0; y < ARENA_HEIGHT; y++) {
    for (let x = 0; x < ARENA_WIDTH; x++) {
      const cell = shown[y][x];
      if (cell === 'A') {
        agents++;
        continue;
      }
      if (cell !== rows[y][x]) wrong.push(`${x},${y}: screen ${cell}, map ${rows[y][x]}`);
    }
  }
  assert.equal(wrong.length, 0, `${what}: ${wrong.length} cells unlike the map: ${wrong.slice(0, 5)}`);
  assert.equal(agents, AGENTS, `${what}: every agent on the screen`);
}

// Waits on the program: the menu's status says the drawing is done.
async function drawn(page, what) {
  await page.waitForFunction((text) =>
    document.getElementById('world-status').textContent === `${text}: drawn` ||
    document.getElementById('world-status').textContent.startsWith(`${text}: drawn;`),
  what, { timeout: 60_000, polling: 20 });
  assert.equal(await page.evaluate(() => document.body.dataset.world), 'ready');
}

async function checks(page) {
  return page.evaluate(() => window.handrail.checksAnswered());
}

// Lets the program run until it has answered n more checks.
async function passes(page, n) {
  const from = await checks(page);
  await page.waitForFunction(([start, count]) =>
    window.handrail.checksAnswered() >= start + count,
  [from, n], { timeout: 30_000, polling: 20 });
}

// The page point at the centre of screen pixel (x, y): the canvas
// letterboxes the 4:3 picture in its drawing pixels.
async function pagePoint(page, x, y) {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const { width, height } = canvas;
    let picture;
    if (width * 3 <= height * 4) {
      const tall = Math.floor((width * 3) / 4);
      picture = { x: 0, y: Math.floor((height - tall) / 2), width, height: tall };
    } else {
      const wide = Math.floor((height * 4) / 3);
      picture = { x: Math.floor((width - wide) / 2), y: 0, width: wide, height };
    }
    const cx = picture.x + ((px + 0.5) * picture.width) / 320;
    const cy = picture.y + ((py + 0.5) * picture.height) / 200;
    return { x: box.left + (cx * box.width) / width, y: box.top + (cy * box.height) / height };
  }, [x, y]);
}

// The left button held over a free cell turns it into a wall: edit mode.
async function assertLeftButtonDraws(page, cell) {
  const before = (await page.evaluate(() => handrailWorld.screen())).split('\n');
  assert.equal(before[cell.y][cell.x], '.', `${cell.x},${cell.y} is free first`);
  const point = await pagePoint(page, cell.x, cell.y);
  await page.mouse.move(point.x, point.y);
  await page.mouse.down();
  await passes(page, 3);
  await page.mouse.up();
  await passes(page, 3);
  const after = (await page.evaluate(() => handrailWorld.screen())).split('\n');
  assert.equal(after[cell.y][cell.x], '@',
               `a wall drawn at ${cell.x},${cell.y}, where the button went down`);
}

async function step(name, body) {
  process.stdout.write(`world menu: ${name} ... `);
  await body();
  console.log('ok');
}

async function run(page, baseUrl) {
  const rooms = readFileSync(join(mapsDir, 'rooms.map'), 'utf8');
  const perfect = readFileSync(join(mapsDir, 'perfect.map'), 'utf8');
  const division = readFileSync(join(mapsDir, 'division.map'), 'utf8');
  const spiral = readFileSync(join(mapsDir, 'spiral.map'), 'utf8');

  await step('the menu is there once the program runs', async () => {
    await page.goto(new URL('index.html', baseUrl).href);
    await page.waitForSelector('body[data-state="running"][data-world="ready"]',
                               { timeout: 30_000 });
    await passes(page, 10);
  });

  await step('a map file, picked while in simulation mode', async () => {
    await page.focus('#screen');
    await page.keyboard.press('Space');  // to simulation mode
    await passes(page, 3);               // the key has been taken
    await page.setInputFiles('#world-file', join(mapsDir, 'rooms.map'));
    await drawn(page, 'rooms.map');
    assertScreenIsMap(await page.evaluate(() => handrailWorld.screen()),
                      rowsOf(rooms), 'rooms.map');
  });

  await step('the program is left in edit mode: the left button draws', async () => {
    assert.equal(rowsOf(rooms)[5][5], '.');
    await assertLeftButtonDraws(page, { x: 5, y: 5 });
  });

  await step('a generated maze replaces the walls there', async () => {
    await page.selectOption('#world-kind', 'perfect');
    await page.fill('#world-seed', '1');
    await page.fill('#world-corridor', '1');
    await page.click('#world-generate');
    await drawn(page, 'perfect maze, seed 1');
    assertScreenIsMap(await page.evaluate(() => handrailWorld.screen()),
                      rowsOf(perfect), 'the perfect maze of seed 1');
  });

  await step('a PNG picture, dark pixels walls', async () => {
    // The division map's interior as a 118 x 126 picture, made by the
    // browser itself: black walls, white free cells.
    const rows = rowsOf(division);
    const png = await page.evaluate((interior) => {
      const canvas = document.createElement('canvas');
      canvas.width = 118;
      canvas.height = 126;
      const context = canvas.getContext('2d');
      context.fillStyle = '#fff';
      context.fillRect(0, 0, 118, 126);
      context.fillStyle = '#000';
      interior.forEach((row, y) => [...row].forEach((c, x) => {
        if (c === '@') context.fillRect(x, y, 1, 1);
      }));
      return canvas.toDataURL('image/png').split(',')[1];
    }, rows.slice(1, 127).map((row) => row.slice(1, 119)));
    await page.setInputFiles('#world-file', {
      name: 'division.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64'),
    });
    await drawn(page, 'division.png');
    assertScreenIsMap(await page.evaluate(() => handrailWorld.screen()), rows,
                      'division.png');
  });

  await step('a picture larger than the program\'s first memory, all dark', async () => {
    // 3000 x 3000 RGBA is 36 MB: the program's memory grows to take it.
    const png = await page.evaluate(() => {
      const canvas = document.createElement('canvas');
      canvas.width = 3000;
      canvas.height = 3000;
      const context = canvas.getContext('2d');
      context.fillStyle = '#000';
      context.fillRect(0, 0, 3000, 3000);
      return canvas.toDataURL('image/png').split(',')[1];
    });
    await page.setInputFiles('#world-file', {
      name: 'dark.png', mimeType: 'image/png', buffer: Buffer.from(png, 'base64'),
    });
    await drawn(page, 'dark.png');
    const walls = Array.from({ length: ARENA_HEIGHT }, () => '@'.repeat(ARENA_WIDTH));
    assertScreenIsMap(await page.evaluate(() => handrailWorld.screen()), walls, 'dark.png');
  });

  await step('a map dropped on the screen', async () => {
    await page.evaluate((text) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text], 'spiral.map', { type: 'text/plain' }));
      const screen = document.getElementById('screen');
      screen.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true }));
      screen.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
    }, spiral);
    await drawn(page, 'spiral.map');
    assertScreenIsMap(await page.evaluate(() => handrailWorld.screen()),
                      rowsOf(spiral), 'spiral.map');
    // The world's alone: the page did not take it for a session to play too.
    assert.equal(await page.locator('#problem').isVisible(), false,
                 await page.locator('#problem').textContent());
    assert.equal((await page.evaluate(() => window.handrail.state())).playing, false);
  });

  await step('Save map downloads the walls there now', async () => {
    const [download] = await Promise.all([
      page.waitForEvent('download'), page.click('#world-save')]);
    assert.equal(download.suggestedFilename(), 'handrail-world.map');
    const saved = readFileSync(await download.path(), 'utf8');
    assert.equal(saved, await page.evaluate(() => handrailWorld.walls()));
    // The spiral's walls, but for the cells under the agents.
    const screen = (await page.evaluate(() => handrailWorld.screen())).split('\n');
    const expected = rowsOf(spiral).map((row, y) =>
      [...row].map((c, x) => (screen[y][x] === 'A' ? '.' : c)).join(''));
    assert.deepEqual(rowsOf(saved), expected);
  });

  await step('a bad map is refused with its file and line, nothing drawn', async () => {
    const before = await page.evaluate(() => handrailWorld.walls());
    await page.setInputFiles('#world-file', {
      name: 'bad.map', mimeType: 'text/plain',
      buffer: Buffer.from('type octile\nheight 2\nwidth 3\nmap\n...\n..\n'),
    });
    await page.waitForFunction(() =>
      document.getElementById('world-status').textContent.startsWith('bad.map:'),
    null, { timeout: 10_000, polling: 20 });
    assert.equal(await page.textContent('#world-status'),
                 'bad.map:6: row 2 has 2 characters; the width is 3');
    await passes(page, 5);
    assert.equal(await page.evaluate(() => handrailWorld.walls()), before);
  });

  await step('a picture larger than a map is refused before it is decoded', async () => {
    const before = await page.evaluate(() => handrailWorld.walls());
    // A PNG signature and a header of 100000 x 100000 pixels, and no more:
    // decoded, it would be 40 GB.
    const huge = Buffer.alloc(33);
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(huge, 0);
    huge.writeUInt32BE(13, 8);
    huge.write('IHDR', 12, 'latin1');
    huge.writeUInt32BE(100000, 16);
    huge.writeUInt32BE(100000, 20);
    huge.set([8, 6, 0, 0, 0], 24);
    await page.setInputFiles('#world-file', {
      name: 'huge.png', mimeType: 'image/png', buffer: huge,
    });
    await page.waitForFunction(() =>
      document.getElementById('world-status').textContent.startsWith('huge.png:'),
    null, { timeout: 10_000, polling: 20 });
    assert.equal(await page.textContent('#world-status'),
                 'huge.png: the image is 100000 x 100000 pixels; a map has at most 4096 ' +
                 'on a side');
    assert.equal(await page.evaluate(() => handrailWorld.walls()), before);
  });

  await step('a map header\'s control bytes are shown, the message whole', async () => {
    await page.setInputFiles('#world-file', {
      name: 'nul.map', mimeType: 'text/plain',
      buffer: Buffer.from('type octile\nheight \0\x1b[2J\nwidth 3\nmap\n...\n', 'latin1'),
    });
    await page.waitForFunction(() =>
      document.getElementById('world-status').textContent.startsWith('nul.map:'),
    null, { timeout: 10_000, polling: 20 });
    assert.equal(await page.textContent('#world-status'),
                 "nul.map:2: the height '\\x00\\x1B[2J' is not a whole number 1..4096");
  });

  await step('typing in the menu types nothing into the PC', async () => {
    await page.fill('#world-seed', '');
    await page.type('#world-seed', '42');
    await page.keyboard.press('Tab');
    await passes(page, 10);
    assert.equal(await page.inputValue('#world-seed'), '42');
    // Three keys reaching the PC would have left it in simulation mode,
    // where the left button draws nothing.
    const free = rowsOf(spiral)[60].indexOf('.', 30);
    await assertLeftButtonDraws(page, { x: free, y: 60 });
  });

  await step('a map of another size is fitted as the Fit choice says', async () => {
    // 20 x 10 cells, all walls: where they land says how it was fitted.
    const small = `type octile\nheight 10\nwidth 20\nmap\n${`${'@'.repeat(20)}\n`.repeat(10)}`;
    const box = async () => {
      const rows = rowsOf(await page.evaluate(() => handrailWorld.walls()));
      let [x0, y0, x1, y1] = [ARENA_WIDTH, ARENA_HEIGHT, -1, -1];
      for (let y = 1; y < ARENA_HEIGHT - 1; ++y) {
        for (let x = 1; x < ARENA_WIDTH - 1; ++x) {
          if (rows[y][x] !== '@') continue;
          x0 = Math.min(x0, x); y0 = Math.min(y0, y);
          x1 = Math.max(x1, x); y1 = Math.max(y1, y);
        }
      }
      return { x0, y0, x1, y1 };
    };
    for (const [fit, check] of [
      ['crop', (b) => b.x0 === 1 && b.y0 === 1 && b.x1 === 20 && b.y1 === 10],
      ['center', (b) => b.x1 - b.x0 === 19 && b.y1 - b.y0 === 9 &&
                        Math.abs((b.x0 + b.x1) / 2 - 59.5) <= 1 &&
                        Math.abs((b.y0 + b.y1) / 2 - 63.5) <= 1],
      ['scale', (b) => b.x0 === 1 && b.x1 === 118 && Math.abs(b.y1 - b.y0 + 1 - 59) <= 1],
    ]) {
      await page.selectOption('#world-fit', fit);
      await page.setInputFiles('#world-file', {
        name: `small-${fit}.map`, mimeType: 'text/plain', buffer: Buffer.from(small),
      });
      await drawn(page, `small-${fit}.map`);
      const b = await box();
      assert.ok(check(b), `fitted by ${fit}: walls from ${b.x0},${b.y0} to ${b.x1},${b.y1}`);
    }
    await page.selectOption('#world-fit', 'center');
  });
}

await runInBrowser('world menu test', pageDir,
                   (withPage, baseUrl) => withPage({}, (page) => run(page, baseUrl)));
