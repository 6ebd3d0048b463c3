// Times the page's own replay of a session in headless Chromium beside the
// native headless runner on the same session: going back (the program run
// again from power-on, unseen, to the tick before the one shown) and Load
// (the session's script played as fast as possible), each in passes a
// second, in turn, several rounds over; then the medians and the ratios.
//
//   node replay_speed.mjs PAGE_DIR HANDRAIL_BINARY [--passes N] [--rounds N]
//                         [--profile]
//
// PAGE_DIR is the page as scripts/build-web builds it (build/web/web),
// HANDRAIL_BINARY the native program (build/plain/app/handrail). The
// session is a person's on the page at ?speed=0: simulation mode, every
// agent sent to the arena's middle, then run flat out past N passes
// (default 2,000,000) and paused. Chromium is found on PATH (or named by
// HANDRAIL_CHROMIUM). Pin it for steadier figures: taskset -c 3 node ...
// With --profile, the last round's going back and Load run under
// Chromium's sampling profiler and the functions with the most samples of
// their own are printed (build the page with --profiling-funcs for the
// WebAssembly functions' names).
import { spawnSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { findChromium } from '../../frontends/web/test/browser.mjs';
import { serve } from '../../frontends/web/test/static_server.mjs';

const args = process.argv.slice(2);
function option(name, fallback) {
  const at = args.indexOf(name);
  if (at < 0) return fallback;
  const value = Number(args[at + 1]);
  args.splice(at, 2);
  return value;
}
const profiling = args.includes('--profile');
if (profiling) args.splice(args.indexOf('--profile'), 1);
const passes = option('--passes', 2_000_000);
const rounds = option('--rounds', 3);
const [pageDir, handrailBinary] = args;
if (!pageDir || !handrailBinary) {
  console.error('usage: node replay_speed.mjs PAGE_DIR HANDRAIL_BINARY [--passes N] [--rounds N]');
  process.exit(2);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The native runner on the script: passes a second of the whole run.
function nativeRate(script) {
  const begin = process.hrtime.bigint();
  const run = spawnSync(handrailBinary, ['--headless', '-'],
                        { input: script, encoding: 'latin1', maxBuffer: 1 << 26 });
  const seconds = Number(process.hrtime.bigint() - begin) / 1e9;
  if (run.error) throw run.error;
  if (run.status !== 0) throw new Error(`handrail --headless: ${run.stderr}`);
  const ran = Number(/^ended .*passes=(\d+)/m.exec(run.stdout)[1]);
  return { passes: ran, perSecond: ran / seconds };
}

// In the page: waits, polling the front end's state, until done(state)
// holds; resolves to the milliseconds since start and the largest check
// going back ran to meanwhile.
async function timeInPage(page, start, done) {
  return page.evaluate(([start, done]) => new Promise((resolve) => {
    const h = window.handrail;
    const begin = performance.now();
    (0, eval)(`(${start})`)(h);
    let to = 0;
    const poll = () => {
      to = Math.max(to, h.goingBackTo());
      if ((0, eval)(`(${done})`)(h.state())) resolve({ ms: performance.now() - begin, to });
      else setTimeout(poll, 20);
    };
    setTimeout(poll, 20);
  }), [String(start), String(done)]);
}

async function waitForState(page, predicate, arg) {
  await page.waitForFunction(
      ([source, arg]) => (0, eval)(source)(window.handrail.state(), arg),
      [String(predicate), arg], { timeout: 600_000, polling: 20 });
}

// A person's session of at least `passes` passes, paused; its script.
async function recordSession(page, url) {
  await page.goto(`${url}index.html?speed=0`);
  await page.waitForSelector('body[data-state="running"]', { timeout: 30_000 });
  await waitForState(page, (s) => s.mode === 'edit');
  await page.focus('#screen');
  await page.keyboard.press('Space');
  await waitForState(page, (s) => s.mode === 'simulation');
  const box = await page.locator('#screen').boundingBox();
  await page.mouse.move(box.x + box.width * 0.25, box.y + box.height * 0.5);
  await page.mouse.down();
  await waitForState(page, (s, from) => s.checks > from + 20, (await state(page)).checks);
  await page.mouse.up();
  await waitForState(page, (s, n) => s.checks > n, passes);
  await page.click('#pause');
  await waitForState(page, (s) => s.activity === 'paused');
  return page.evaluate(() => window.handrail.session());
}

const state = (page) => page.evaluate(() => window.handrail.state());

// Back from the last tick to the one before it: the whole session run
// again. After the first time the page stands in its past; it goes ahead
// to the last tick first, through the same input, untimed.
async function goingBack(page) {
  const now = await state(page);
  if (now.inPast || now.tick !== now.ticks) {
    await page.evaluate((last) => window.handrail.goToTick(last), now.ticks);
    await waitForState(page, (s, last) => s.activity === 'paused' && s.tick === last, now.ticks);
  }
  const timed = await timeInPage(page, (h) => h.back(),
                                 (s) => s.activity === 'paused' && s.inPast);
  return { passes: timed.to, perSecond: timed.to / (timed.ms / 1000) };
}

// Load's playing of the script, flat out, until the program has ended.
async function loadPlaying(page, script) {
  const timed = await timeInPage(page, new Function('h', `
    const bytes = new TextEncoder().encode(${JSON.stringify(script)});
    const name = new TextEncoder().encode('session');
    const text = Module._malloc(bytes.length + 1);
    const nameAt = Module._malloc(name.length + 1);
    Module.HEAPU8.set(bytes, text);
    Module.HEAPU8.set(name, nameAt);
    if (h.load(text, bytes.length, nameAt, name.length) !== 1) throw new Error(h.problem());
    Module._free(text);
    Module._free(nameAt);`), (s) => s.activity === 'ended' && s.playing === false);
  const checks = (await state(page)).checks;
  return { passes: checks, perSecond: checks / (timed.ms / 1000) };
}

// Runs action under the page's sampling profiler; prints the functions that
// took the most samples themselves.
async function profiled(page, title, action) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  await cdp.send('Profiler.start');
  const result = await action();
  const { profile } = await cdp.send('Profiler.stop');
  const self = new Map();
  const ids = new Map(profile.nodes.map((node) => [node.id, node]));
  for (const id of profile.samples) {
    const frame = ids.get(id).callFrame;
    const name = frame.functionName || `(${frame.url.split('/').pop() || 'program'})`;
    self.set(name, (self.get(name) ?? 0) + 1);
  }
  const total = profile.samples.length;
  console.log(`\n${title}: ${total} samples, the most by their own time:`);
  for (const [name, count] of [...self].sort((a, b) => b[1] - a[1]).slice(0, 20)) {
    console.log(`  ${(100 * count / total).toFixed(1).padStart(5)} %  ${name}`);
  }
  await cdp.detach();
  return result;
}

const executablePath = findChromium();
if (!executablePath) {
  console.error('no chromium on PATH (set HANDRAIL_CHROMIUM to one)');
  process.exit(1);
}
const launchArgs = ['--headless', '--disable-gpu', '--no-first-run',
                    '--disable-background-networking', '--disable-component-update'];
if (process.getuid?.() === 0) launchArgs.push('--no-sandbox');
const server = await serve(pageDir);
const browser = await chromium.launch({ executablePath, headless: true, args: launchArgs });
const figures = { native: [], back: [], load: [] };
try {
  const newPage = async () => {
    const page = await (await browser.newContext({ viewport: { width: 1000, height: 800 } }))
        .newPage();
    page.on('pageerror', (error) => console.error(`page error: ${error}`));
    return page;
  };
  // One page goes back in the person's session, the other plays it; one
  // of them runs at a time.
  const person = await newPage();
  const script = await recordSession(person, server.url);
  const player = await newPage();
  for (let round = 0; round < rounds; ++round) {
    const native = nativeRate(script);
    const last = profiling && round + 1 === rounds;
    const back = last ? await profiled(person, 'going back', () => goingBack(person))
                      : await goingBack(person);
    await player.goto('about:blank');
    await player.goto(`${server.url}index.html?speed=0`);
    await player.waitForSelector('body[data-state="running"]', { timeout: 30_000 });
    const load = last ? await profiled(player, 'Load', () => loadPlaying(player, script))
                      : await loadPlaying(player, script);
    figures.native.push(native);
    figures.back.push(back);
    figures.load.push(load);
    console.log(`round ${round + 1}: native ${native.passes} passes ` +
                `${(native.perSecond / 1e6).toFixed(2)} M/s, back ${back.passes} passes ` +
                `${(back.perSecond / 1e6).toFixed(2)} M/s, load ${load.passes} passes ` +
                `${(load.perSecond / 1e6).toFixed(2)} M/s`);
  }
} finally {
  await browser.close();
  await server.close();
}
const rate = (list) => median(list.map((f) => f.perSecond));
const native = rate(figures.native);
console.log('\n| replay | passes a second (median) | native headless | ratio |');
console.log('|---|---|---|---|');
for (const [name, list] of [['going back', figures.back], ['Load, as fast as possible', figures.load]]) {
  const r = rate(list);
  console.log(`| ${name} | ${(r / 1e6).toFixed(2)} M | ${(native / 1e6).toFixed(2)} M | ` +
              `${(native / r).toFixed(2)}x slower |`);
}
