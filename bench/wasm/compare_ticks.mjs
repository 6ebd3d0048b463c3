// Times the shipped tick of layout files natively and in headless
// Chromium's WebAssembly builds, in turn, and prints the medians and their
// ratios to the native one. Every side runs the same timing code
// (tick_timing_main.cpp): three warm-up ticks, then the median of 41 ticks,
// the world put back before each.
//
//   node compare_ticks.mjs NATIVE_BINARY NAME=PAGE_DIR... LAYOUT_FILE... [--rounds N]
//
// Each PAGE_DIR is an emscripten build's tick-timing folder (e.g.
// plain=build/bench-web/tick-timing), timed under NAME. Chromium is found
// on PATH (or named by HANDRAIL_CHROMIUM). The page is served with the
// headers that give it a cross-origin isolated context, whose clock is
// precise to microseconds rather than to a tenth of a millisecond.
import { spawnSync } from 'node:child_process';
import { accessSync, constants, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { basename, delimiter, extname, join } from 'node:path';
import { chromium } from 'playwright-core';

const args = process.argv.slice(2);
let rounds = 3;
const roundsAt = args.indexOf('--rounds');
if (roundsAt >= 0) {
  rounds = Number(args[roundsAt + 1]);
  args.splice(roundsAt, 2);
}
const [nativeBinary, ...rest] = args;
const builds = rest.filter((arg) => arg.includes('=')).map((arg) => {
  const at = arg.indexOf('=');
  return { name: arg.slice(0, at), dir: arg.slice(at + 1) };
});
const layoutFiles = rest.filter((arg) => !arg.includes('='));
if (!nativeBinary || builds.length === 0 || layoutFiles.length === 0) {
  console.error('usage: node compare_ticks.mjs NATIVE_BINARY NAME=PAGE_DIR... LAYOUT_FILE...' +
                ' [--rounds N]');
  process.exit(2);
}
const names = layoutFiles.map((file) => basename(file, '.layout'));

function findChromium() {
  const wanted = process.env.HANDRAIL_CHROMIUM;
  const candidates = wanted?.includes('/')
    ? [wanted]
    : (process.env.PATH ?? '').split(delimiter).flatMap((dir) =>
        (wanted ? [wanted] : ['chromium', 'chromium-browser']).map((name) => join(dir, name)));
  for (const path of candidates) {
    try {
      accessSync(path, constants.X_OK);
      return path;
    } catch {}
  }
  return null;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Each build's page under /NAME/, and the layout files under
// /NAME/layouts/LAYOUT.layout.
function serve() {
  const files = new Map();
  for (const { name, dir } of builds) {
    for (const file of ['index.html', 'handrail_tick_timing.js', 'handrail_tick_timing.wasm']) {
      files.set(`/${name}/${file}`, readFileSync(join(dir, file)));
    }
    layoutFiles.forEach((file, i) =>
      files.set(`/${name}/layouts/${names[i]}.layout`, readFileSync(file)));
  }
  const server = createServer((request, response) => {
    const asked = new URL(request.url, 'http://x').pathname;
    const path = asked.endsWith('/') ? `${asked}index.html` : asked;
    const body = files.get(path);
    if (path === '/favicon.ico') {  // asked for by the browser, not the page
      response.writeHead(204).end();
      return;
    }
    if (!body) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[extname(path)] ?? 'text/plain',
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cache-Control': 'no-store',
    });
    response.end(body);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function nativeTimes() {
  const run = spawnSync(nativeBinary, layoutFiles, { encoding: 'utf8' });
  if (run.status !== 0) throw new Error(`${nativeBinary} failed: ${run.stderr}`);
  return run.stdout.trim().split('\n').map((line) => Number(line.split(' ').pop()));
}

// Loads the page afresh and waits for it to leave its results, or for the
// error that means it never will.
async function browserTimes(page, url) {
  let onError;
  const failed = new Promise((_, reject) => {
    onError = (error) => reject(error);
    page.on('pageerror', onError);
  });
  const onConsole = (message) => {
    if (message.type() === 'error') onError(new Error(message.text()));
  };
  page.on('console', onConsole);
  try {
    await page.goto(`${url}?layouts=${names.join(',')}`);
    await Promise.race([
      page.waitForFunction(() => window.tickTimes !== undefined, null,
                         { timeout: 0, polling: 100 }),
      failed,
    ]);
  } finally {
    page.off('pageerror', onError);
    page.off('console', onConsole);
  }
  const times = await page.evaluate(() => window.tickTimes);
  return names.map((name) => times[name]);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const executablePath = findChromium();
if (!executablePath) {
  console.error('compare_ticks: no chromium on PATH (set HANDRAIL_CHROMIUM to one)');
  process.exit(1);
}
const server = await serve();
const url = `http://127.0.0.1:${server.address().port}/`;
const launchArgs = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking'];
if (process.getuid?.() === 0) launchArgs.push('--no-sandbox');
const browser = await chromium.launch({ executablePath, headless: true, args: launchArgs });
try {
  const page = await browser.newPage();
  const native = names.map(() => []);
  const wasm = builds.map(() => names.map(() => []));
  for (let round = 0; round < rounds; ++round) {  // every side in turn
    nativeTimes().forEach((t, i) => native[i].push(t));
    for (const [b, { name }] of builds.entries()) {
      (await browserTimes(page, `${url}${name}/`)).forEach((t, i) => wasm[b][i].push(t));
    }
  }
  const isolated = await page.evaluate(() => self.crossOriginIsolated);
  console.log(`medians of ${rounds} rounds, in microseconds; cross-origin isolated: ${isolated}`);
  console.log(['layout'.padEnd(20), 'native'.padStart(9),
               ...builds.map(({ name }) => `${name.padStart(9)}   ratio`)].join(' '));
  names.forEach((name, i) => {
    const n = median(native[i]);
    const cells = builds.map((_, b) => {
      const w = median(wasm[b][i]);
      return `${w.toFixed(1).padStart(9)} ${(w / n).toFixed(2).padStart(6)}x`;
    });
    console.log([name.padEnd(20), n.toFixed(1).padStart(9), ...cells].join(' '));
  });
} finally {
  await browser.close();
  server.close();
}
