// The page's side of the browser front end: shows the emulated screen on the
// canvas, hands pointer and key events to the program's front end
// (frontends/web), which maps them as the desktop window does, and offers
// the window's host controls as buttons, touch controls, and sessions to
// keep (Download), play (Load, or a file dropped on the page) and share (a
// link). While the inspector is on, its view goes on a second canvas beside
// the screen. Loads handrail.js itself, which finds its settings in
// window.Module. Everything else stays inside this function, clear of the
// module script's globals.
(() => {
'use strict';

const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;
// Screenshots: whole factors that give the monitor's 4:3 (1600 x 1200).
const SHOT_SCALE_X = 5;
const SHOT_SCALE_Y = 6;
// The keystroke the Switch mode control types: space (any key but Esc).
const SWITCH_KEY = 0x3920;
const ESCAPE_KEY = 0x011b;
// What the module's web_key_down says became of a key.
const KEY_BROWSER = 0, KEY_FULL_SCREEN = 2, KEY_SCREENSHOT = 3, KEY_INSPECTOR = 4;
const MOD_REPEAT = 32;
const MOD_SCREEN = 64;  // the screen has the focus: the key may reach the PC
// The front end's activities and the program's modes, by number.
const ACTIVITIES = ['starting', 'running', 'paused', 'ended', 'going-back'];
const MODES = ['not-known', 'edit', 'simulation', 'ended'];

const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
const statusText = $('status');
const statusMode = $('status-mode');
const statusRest = $('status-rest');
const inspectorCanvas = $('inspector');
const inspectorContext = inspectorCanvas.getContext('2d', { alpha: false });
const inspectButton = $('inspect');
// The inspector's view is made again at most this often (as in the window).
const INSPECTOR_PERIOD_MS = 50;

// The screen at its own size, and a whole multiple of it for the sharp
// scaling: nearest up to whole factors, then linear to the final size.
const source = document.createElement('canvas');
source.width = SCREEN_WIDTH;
source.height = SCREEN_HEIGHT;
const sourceContext = source.getContext('2d', { alpha: false });
const intermediate = document.createElement('canvas');
const intermediateContext = intermediate.getContext('2d', { alpha: false });

let program = null;  // the front end's functions, once the module is ready
let playedName = null;  // the script playing or last played, if any

// --- Start --------------------------------------------------------------

if (location.protocol === 'file:') {
  cannotStartFromDisk();
  return;
}

function speedArguments() {
  const speed = new URLSearchParams(location.search).get('speed');
  return speed === null ? [] : ['--speed', speed];
}

window.Module = {
  arguments: speedArguments(),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: start,
  onAbort: (reason) => fail(String(reason).includes('CompileError') ? cannotCompile(reason)
      : String(reason)),
  onSessionEnded: (another) => sessionEnded(another !== 0),
  onProblem: () => showProblem(program.problem()),
};
const moduleScript = document.createElement('script');
moduleScript.src = 'handrail.js';
moduleScript.onerror = () => fail('handrail.js could not be loaded.');
document.body.appendChild(moduleScript);

function start() {
  const f = (name, result = null, args = []) => Module.cwrap(name, result, args);
  const n = 'number';
  program = {
    start: f('web_start'),
    load: f('web_load', n, [n, n, n, n, n]),
    sessionLength: f('web_session', n),
    problemLength: f('web_problem', n),
    outputLength: f('web_output', n),
    text: f('web_text', n),
    activityCode: f('web_activity', n),
    modeCode: f('web_mode', n),
    playingCode: f('web_playing', n),
    rate: f('web_rate', n),
    measuredPace: f('web_measured_pace', n),
    pause: f('web_pause'),
    step: f('web_step'),
    back: f('web_back'),
    goToTick: f('web_go_to_tick', null, [n]),
    tick: f('web_tick', n),
    ticksKnown: f('web_ticks_known', n),
    inPast: f('web_in_past', n),
    goingBackTo: f('web_going_back_to', n),
    slower: f('web_slower'),
    faster: f('web_faster'),
    setRate: f('web_set_rate', null, [n]),
    undo: f('web_undo'),
    clearWalls: f('web_clear_walls'),
    noticeLength: f('web_notice', n),
    notices: f('web_notices', n),
    inspectorPin: f('web_inspector_pin', null, [n, n]),
    screenPin: f('web_screen_pin', null, [n, n]),
    runToEvent: f('web_run_to_event'),
    slowerRate: f('web_slower_rate', n, [n]),
    fasterRate: f('web_faster_rate', n, [n]),
    type: f('web_type', null, [n]),
    screenshotPixels: f('web_screenshot', n),
    resize: f('web_resize', null, [n, n, n]),
    pictureX: f('web_picture_x', n),
    pictureY: f('web_picture_y', n),
    pictureWidth: f('web_picture_width', n),
    pictureHeight: f('web_picture_height', n),
    pointer: f('web_pointer', n, [n, n, n]),
    pointerLost: f('web_pointer_lost'),
    keyDown: withKeyName(f('web_key_down', n, [n])),
    keyUp: withKeyName(f('web_key_up', null, [n])),
    keyCode: withKeyName(f('web_key_code', n, [n])),
    takeFrame: f('web_take_frame', n),
    checksAnswered: f('web_checks_answered', n),
    videoMode: f('web_video_mode', n),
    inspectorShow: f('web_inspector_show', null, [n]),
    inspectorNextLayers: f('web_inspector_next_layers'),
    inspectorPointer: f('web_inspector_pointer', null, [n, n]),
    inspectorWidth: f('web_inspector_width', n),
    inspectorHeight: f('web_inspector_height', n),
    takeInspector: f('web_take_inspector', n, [n]),
  };
  // Texts the module hands over (ASCII; its buffer holds them until the
  // next such call).
  const take = (length) => new TextDecoder().decode(
      Module.HEAPU8.subarray(program.text(), program.text() + length));
  program.session = () => take(program.sessionLength());
  program.problem = () => take(program.problemLength());
  program.output = () => take(program.outputLength());
  program.notice = () => take(program.noticeLength());
  // The state the page shows, for the console and for the page's test.
  program.state = () => ({
    activity: ACTIVITIES[program.activityCode()],
    mode: MODES[program.modeCode()],
    playing: program.playingCode() !== 0,
    checks: program.checksAnswered(),
    rate: program.rate(),
    tick: program.tick(),
    ticks: program.ticksKnown(),
    inPast: program.inPast() !== 0,
  });
  window.handrail = program;
  document.body.dataset.state = 'running';
  fitCanvas();
  new ResizeObserver(fitCanvas).observe(canvas);
  new ResizeObserver(fitInspector).observe($('stage'));
  requestAnimationFrame(present);
  canvas.focus();
  document.dispatchEvent(new Event('handrail-ready'));  // the World menu's cue
  startFromAddress();
}

// A link with a session plays it, a link with a world draws its walls;
// either way the person takes over from there, in the mode it was in. Any
// other address starts a person's session.
async function startFromAddress() {
  const carried = await window.sessionLink.decode(location.hash);
  if (carried !== null && carried.script) {
    if (loadScript(carried.script, 'link', true)) return;
  } else if (carried !== null && carried.world) {
    program.start();
    await drawLinkedWorld(carried.world);
    return;
  } else if (carried !== null) {
    showProblem(carried.problem);
  }
  program.start();
}

// Calls back once the program's state passes the test, at the page's
// refresh.
function whenState(test) {
  return new Promise((resolve) => {
    const look = () => (test(program.state()) ? resolve() : requestAnimationFrame(look));
    look();
  });
}

async function drawLinkedWorld({ map, mode }) {
  document.body.dataset.handOver = 'drawing';
  showNotice('Drawing the link\'s walls…');
  await whenState((s) => s.activity === 'ended' || s.mode === 'edit');
  const why = program.state().activity === 'ended'
      ? 'the program has ended' : await window.handrailWorld.drawMap(map, 'the link\'s walls');
  if (why !== '') {
    showProblem(`the link's walls could not be drawn: ${why}`);
    document.body.dataset.handOver = 'refused';
    return;
  }
  // The mode the sender was in: a key switches to it, as a person would.
  if (mode === 'simulation') {
    program.type(SWITCH_KEY);
    await whenState((s) => s.activity === 'ended' || s.mode === 'simulation');
  }
  showNotice(`The link's walls are drawn; the program is yours, in ${mode} mode.`);
  document.body.dataset.handOver = 'yours';
}

// Only numbers cross into the module: ccall's strings would take the
// program's stack while it sleeps. A key's name goes into a buffer of the
// front end's first (ASCII, at most 31 bytes; longer names are no PC keys).
const KEY_NAME_BYTES = 32;
function withKeyName(call) {
  const buffer = Module.cwrap('web_key_name', 'number', [])();
  return (code, modifiers) => {
    const name = code.length < KEY_NAME_BYTES ? code : '';
    for (let i = 0; i < name.length; ++i) {
      Module.HEAPU8[buffer + i] = name.charCodeAt(i) & 0x7f;
    }
    Module.HEAPU8[buffer + name.length] = 0;
    return call(modifiers);
  };
}

// The module uses WebAssembly SIMD: a browser that cannot compile it most
// likely has none.
function cannotCompile(reason) {
  return `${reason} This browser cannot compile the program's WebAssembly, which ` +
      'uses SIMD: it needs Chrome or Edge 91, Firefox 89, Safari 16.4 or later.';
}

function fail(reason) {
  document.body.dataset.state = 'failed';
  $('failure').textContent = reason;
  $('failed').hidden = false;
  showStatusText('could not start', '');
}

// Browsers fetch a page's WebAssembly only from a web server, never from
// the disk: the page says so, and how to serve it, instead of waiting.
function cannotStartFromDisk() {
  document.body.dataset.state = 'no-server';
  showStatusText('cannot start from the disk', '');
  $('failed-title').textContent =
      'This page was opened straight from the disk, so it cannot start.';
  const failure = $('failure');
  failure.textContent = 'Browsers load the program (handrail.wasm) only from a web ' +
      'server, not from a file: address. Serve this folder with any static file ' +
      'server and open it through http, for example:';
  const command = document.createElement('code');
  command.textContent = 'python3 -m http.server -d build/web/web 8000';
  const then = document.createElement('span');
  then.textContent = 'and then open http://localhost:8000/ in the browser.';
  failure.append(command, then);
  $('failed').hidden = false;
}

// --- The picture --------------------------------------------------------

// The canvas draws at the display's own pixels, so the scaling is ours.
function fitCanvas() {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
  const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  program.resize(width, height, arenaOnly ? 1 : 0);
  draw();
}

// The closer view: the arena filling the screen's canvas (the rest of the
// PC's screen is always black). On at first where a finger is the pointer.
let arenaOnly = false;
function showArenaOnly(on) {
  arenaOnly = on;
  $('arena').setAttribute('aria-pressed', on ? 'true' : 'false');
  if (program !== null) fitCanvas();
}

// At the display's refresh: the screen is drawn when it changed; the
// status follows.
function present() {
  const frame = program.takeFrame();
  if (frame !== 0) {
    const pixels = new Uint8ClampedArray(
        Module.HEAPU8.buffer, frame, SCREEN_WIDTH * SCREEN_HEIGHT * 4);
    sourceContext.putImageData(
        new ImageData(pixels.slice(), SCREEN_WIDTH, SCREEN_HEIGHT), 0, 0);
    draw();
  }
  presentInspector();
  showStatus();
  requestAnimationFrame(present);
}

function draw() {
  const x = program.pictureX();
  const y = program.pictureY();
  const width = program.pictureWidth();
  const height = program.pictureHeight();
  // The smallest whole multiples that cover the picture: the linear step
  // then only ever shrinks, and rows stay of near-even height.
  const wide = SCREEN_WIDTH * Math.ceil(width / SCREEN_WIDTH);
  const tall = SCREEN_HEIGHT * Math.ceil(height / SCREEN_HEIGHT);
  if (intermediate.width !== wide || intermediate.height !== tall) {
    intermediate.width = wide;
    intermediate.height = tall;
  }
  intermediateContext.imageSmoothingEnabled = false;
  intermediateContext.drawImage(source, 0, 0, wide, tall);
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = 'low';
  context.drawImage(intermediate, x, y, width, height);
}

// --- The status line ----------------------------------------------------

function paceText(rate, measured) {
  const wanted = rate === 0 ? 'as fast as possible' : `${rate} passes/s`;
  if (!(measured > 0)) return wanted;
  const at = measured >= 100000 ? `${(measured / 1e6).toFixed(1)}M`
                                : `${Math.round(measured)}`;
  return `${wanted}, running at ${at}`;
}

// The mode first, whole, then the rest ("paused", a played script, the
// pace), which may be cut short on a narrow screen: as the front end worked
// them out from what the program did.
// Going back shows how far it got once it takes longer than this.
const GOING_BACK_QUIET_MS = 100;
let goingBackSince = null;

function showStatusText(mode, rest) {
  if (statusMode.textContent !== mode) statusMode.textContent = mode;
  if (statusRest.textContent !== rest) statusRest.textContent = rest;
}

// What a screen reader says when it changes: the mode, and whether the
// program is paused, playing a script or ended; never the pace.
let announced = '';
function announce(text) {
  if (text === announced) return;
  announced = text;
  $('announce').textContent = text;
}

function showStatus() {
  const state = program.state();
  let mode = statusMode.textContent;
  let rest = statusRest.textContent;
  if (state.activity !== 'going-back') {
    goingBackSince = null;
  } else if (goingBackSince === null) {
    goingBackSince = performance.now();
  }
  if (state.activity === 'going-back') {
    const to = program.goingBackTo();
    if (performance.now() - goingBackSince > GOING_BACK_QUIET_MS) {
      mode = to > 0 ? `going back: pass ${state.checks} of ${to}` : 'going back…';
      rest = '';
    }
    announce('going back in time');
  } else if (state.activity === 'ended') {
    mode = 'ended';
    rest = '';
    announce('the program has ended');
  } else if (state.activity === 'starting') {
    mode = 'starting…';
    rest = '';
  } else {
    mode = state.mode === 'not-known' ? 'running' : `${state.mode} mode`;
    const paused = state.activity === 'paused';
    const parts = [];
    if (state.playing) parts.push(`playing ${playedName}`);
    if (paused) parts.push('paused');
    if (paused && state.inPast) parts.push(`back in time at tick ${state.tick}`);
    parts.push(paceText(state.rate, paused ? 0 : program.measuredPace()));
    rest = parts.map((part) => ` · ${part}`).join('');
    announce([mode, ...parts.slice(0, -1)].join(', '));
  }
  showStatusText(mode, rest);
  showPace(state.rate);
  showFrontEndNotice();
  if (takingOver === 'asked' && state.playing) takingOver = 'playing';
  if (takingOver === 'playing' && !state.playing) {
    takingOver = null;
    if (state.activity !== 'ended') {
      showNotice(`${playedName} has played; the program is yours, in ${state.mode} mode.`);
      announce(`${playedName} has played; yours now, ${state.mode} mode`);
      document.body.dataset.handOver = 'yours';
    }
    playedName = null;  // it is the person's session from here
  }
  if (state.activity !== 'ended' && document.body.dataset.state === 'ended') {
    sessionBegan();
  }
  const body = document.body.dataset;
  if (body.activity !== state.activity) body.activity = state.activity;
  if (body.mode !== state.mode) body.mode = state.mode;
  showTimeline(state);
  const paused = ['paused', 'going-back'].includes(state.activity) ? 'true' : 'false';
  const pause = $('pause');
  if (pause.getAttribute('aria-pressed') !== paused) {
    pause.setAttribute('aria-pressed', paused);
    pause.textContent = paused === 'true' ? 'Resume' : 'Pause';
  }
}

// The slider over the session's ticks, while paused: where it stands, and
// as far as the session has gone.
const timeline = $('timeline');
const tickSlider = $('tick-slider');
function showTimeline(state) {
  const shown = ['paused', 'going-back'].includes(state.activity) && !state.playing &&
                state.ticks > 0;
  if (timeline.hidden === shown) timeline.hidden = !shown;
  if (!shown) return;
  if (tickSlider.max !== String(state.ticks)) tickSlider.max = String(state.ticks);
  // Not while the person holds it, nor while it goes where it was asked.
  if (state.activity === 'paused' && document.activeElement !== tickSlider &&
      tickSlider.value !== String(state.tick)) {
    tickSlider.value = String(state.tick);
  }
  const label = `tick ${state.tick} of ${state.ticks}`;
  if ($('tick-shown').textContent !== label) $('tick-shown').textContent = label;
}

// The front end's brief messages (an undo with nothing to undo, a pin, a
// stop at the pinned agent's detour), shown and announced as they come.
let noticesSeen = 0;
function showFrontEndNotice() {
  const count = program.notices();
  if (count === noticesSeen) return;
  noticesSeen = count;
  const text = program.notice();
  showNotice(`${text[0].toUpperCase()}${text.slice(1)}.`);
  announce(text);
}

function showProblem(text) {
  $('problem').textContent = text;
  $('problem').hidden = text === '';
}

function showNotice(text) {
  $('notice').textContent = text;
  $('notice').hidden = text === '';
}

// --- The inspector -----------------------------------------------------

// It only reads the machine and the world: the screen's canvas stays what
// the program drew, whether the inspector is on or off.
let inspectorShown = false;
let inspectorDue = 0;        // performance.now() of its next turn
let inspectorAgain = false;  // draw the next view even if unchanged

function showInspector(shown) {
  if (program === null) return;
  inspectorShown = shown;
  program.inspectorShow(shown ? 1 : 0);
  if (shown) {
    panelRows = 0;
    inspectorAgain = true;
    inspectorDue = 0;
  } else {
    inspectorContext.fillStyle = '#000';
    inspectorContext.fillRect(0, 0, inspectorCanvas.width, inspectorCanvas.height);
  }
  inspectorCanvas.hidden = !shown;
  $('inspector-pane').hidden = !shown;
  inspectButton.setAttribute('aria-pressed', shown ? 'true' : 'false');
  $('to-detour').hidden = !shown;
  document.body.dataset.inspector = shown ? 'on' : 'off';
  fitInspector();
}

// The view's parts (the inspector's own layout): the copy of the arena,
// three pixels a cell, with the strip chart under it, at the left; the
// panel's lines at the right, on its own background.
const VIEW_ARENA_WIDTH = 360;
const VIEW_ARENA_HEIGHT = 472;
const PANEL_LEFT = VIEW_ARENA_WIDTH + 3;
const PANEL_BACKGROUND = [24, 24, 32];
const GLYPH_HEIGHT = 7;  // the panel font's capitals, in view pixels
// On a phone the panel's text is shown this large at least (CSS pixels a
// view pixel): capitals 10.5 CSS pixels tall, as in 15-pixel type.
const PHONE_TEXT_SCALE = 1.5;
const phoneLayout = matchMedia('(max-width: 800px), (max-height: 500px)');

// How the view is shown: whole (a desktop's stage), or on a phone in its
// parts, the panel at the pane's full width, large, and the copy of the
// arena under it; see fitInspector.
let layout = { parts: false };
let panelRows = 0;  // the panel's lines so far, in view pixels

// A whole number of device pixels a view pixel when there is room for one
// at least, else what fits.
function wholeScale(room) {
  return room >= 1 ? Math.floor(room) : Math.max(room, 0.01);
}

// On a desktop, the view at a whole number of device pixels to each of its
// own, sampled nearest (page.css), so its small font stays sharp: the
// largest that fits half the stage, beside the screen or below it. On a
// phone the view is too wide for its text to be read whole: the panel
// goes at the pane's full width (below the screen in portrait, beside it
// held sideways), its text PHONE_TEXT_SCALE large or more, the copy of the
// arena under it; the pane scrolls.
function fitInspector() {
  if (!inspectorShown) return;
  const stage = $('stage');
  const below = getComputedStyle(stage).flexDirection === 'column';
  const ratio = window.devicePixelRatio || 1;
  const width = program.inspectorWidth();
  const height = program.inspectorHeight();
  const pane = $('inspector-pane');
  if (!phoneLayout.matches) {
    layout = { parts: false };
    pane.style.width = '';
    if (inspectorCanvas.width !== width || inspectorCanvas.height !== height) {
      inspectorCanvas.width = width;
      inspectorCanvas.height = height;
    }
    const scale = wholeScale(Math.min(
        stage.clientWidth * (below ? 1 : 0.5) * ratio / width,
        stage.clientHeight * (below ? 0.5 : 1) * ratio / height));
    inspectorCanvas.style.width = `${width * scale / ratio}px`;
    inspectorCanvas.style.height = `${height * scale / ratio}px`;
    inspectorAgain = true;
    return;
  }
  const panelWidth = width - PANEL_LEFT;
  const least = Math.ceil(PHONE_TEXT_SCALE * ratio);  // device pixels
  // Beside the screen the pane is as wide as the panel at that size.
  const paneWidth = below ? stage.clientWidth : Math.ceil(panelWidth * least / ratio);
  pane.style.width = below ? '' : `${paneWidth}px`;
  const device = Math.floor(paneWidth * ratio);
  const panel = Math.max(least, Math.floor(device / panelWidth));
  const arena = wholeScale(device / VIEW_ARENA_WIDTH);
  const rows = Math.max(panelRows, 1);
  layout = {
    parts: true,
    panel: { scale: panel, x: 0, y: 0, width: panelWidth * panel, height: rows * panel },
    arena: { scale: arena, x: 0, y: rows * panel,
             width: VIEW_ARENA_WIDTH * arena, height: VIEW_ARENA_HEIGHT * arena },
  };
  const canvasWidth = Math.max(device, layout.panel.width);
  const canvasHeight = Math.ceil(layout.arena.y + layout.arena.height);
  if (inspectorCanvas.width !== canvasWidth || inspectorCanvas.height !== canvasHeight) {
    inspectorCanvas.width = canvasWidth;
    inspectorCanvas.height = canvasHeight;
  }
  inspectorCanvas.style.width = `${canvasWidth / ratio}px`;
  inspectorCanvas.style.height = `${canvasHeight / ratio}px`;
  inspectorAgain = true;
}
phoneLayout.addEventListener('change', fitInspector);

// The view's last row of panel text (and a margin), from its pixels.
function panelRowsOf(pixels, width, height) {
  for (let y = height - 1; y >= 0; --y) {
    for (let x = PANEL_LEFT; x < width; ++x) {
      const i = (y * width + x) * 4;
      if (pixels[i] !== PANEL_BACKGROUND[0] || pixels[i + 1] !== PANEL_BACKGROUND[1] ||
          pixels[i + 2] !== PANEL_BACKGROUND[2]) {
        return Math.min(height, y + 5);
      }
    }
  }
  return 0;
}

const viewSource = document.createElement('canvas');
const viewContext = viewSource.getContext('2d', { alpha: false });

function presentInspector() {
  if (!inspectorShown) return;
  const now = performance.now();
  if (now < inspectorDue) return;
  inspectorDue = now + INSPECTOR_PERIOD_MS;
  const view = program.takeInspector(inspectorAgain ? 1 : 0);
  if (view === 0) return;
  inspectorAgain = false;
  const width = program.inspectorWidth();
  const height = program.inspectorHeight();
  const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, view, width * height * 4);
  const image = new ImageData(pixels.slice(), width, height);
  if (!layout.parts) {
    inspectorContext.putImageData(image, 0, 0);
    return;
  }
  const rows = panelRowsOf(image.data, width, height);
  if (rows > panelRows) {  // the panel grew: room for its lines, kept
    panelRows = rows;
    fitInspector();
  }
  if (viewSource.width !== width || viewSource.height !== height) {
    viewSource.width = width;
    viewSource.height = height;
  }
  viewContext.putImageData(image, 0, 0);
  const { panel, arena } = layout;
  inspectorContext.imageSmoothingEnabled = false;
  inspectorContext.fillStyle = `rgb(${PANEL_BACKGROUND})`;
  inspectorContext.fillRect(0, 0, inspectorCanvas.width, inspectorCanvas.height);
  inspectorContext.drawImage(viewSource, PANEL_LEFT, 0, width - PANEL_LEFT, panelRows,
                             panel.x, panel.y, panel.width, panel.height);
  inspectorContext.drawImage(viewSource, 0, 0, VIEW_ARENA_WIDTH, VIEW_ARENA_HEIGHT,
                             arena.x, arena.y, arena.width, arena.height);
}

// The pointer over the inspector's canvas, in pixels of its view: drawn
// whole, top left, at one scale (object-fit contain); or, on a phone, the
// copy of the arena under the panel.
function feedInspectorPointer(event) {
  if (program === null || !inspectorShown) return;
  const { x, y, inside } = viewPoint(event);
  program.inspectorPointer(inside ? x : -1, inside ? y : -1);
}

// A tap or a click on the inspector's copy of the arena pins the agent
// there (or clears the pin).
function pinInInspector(event) {
  if (program === null || !inspectorShown) return;
  const { x, y, inside } = viewPoint(event);
  if (inside) program.inspectorPin(x, y);
}

function viewPoint(event) {
  const box = inspectorCanvas.getBoundingClientRect();
  const across = inspectorCanvas.width / box.width;  // canvas pixels a CSS one
  const cx = (event.clientX - box.left) * across;
  const cy = (event.clientY - box.top) * across;
  let x;
  let y;
  let inside;
  if (layout.parts) {
    const { arena } = layout;
    x = Math.floor((cx - arena.x) / arena.scale);
    y = Math.floor((cy - arena.y) / arena.scale);
    inside = x >= 0 && y >= 0 && x < VIEW_ARENA_WIDTH && y < VIEW_ARENA_HEIGHT;
  } else {
    const scale = Math.min(box.width / inspectorCanvas.width,
                           box.height / inspectorCanvas.height);
    x = Math.floor((event.clientX - box.left) / scale);
    y = Math.floor((event.clientY - box.top) / scale);
    inside = scale > 0 && x >= 0 && y >= 0 && x < inspectorCanvas.width &&
             y < inspectorCanvas.height;
  }
  return { x, y, inside };
}

// For the page's test: how the inspector is shown.
window.handrailInspectorLayout = () => ({ ...layout, panelRows,
                                         textScale: layout.parts
                                             ? layout.panel.scale / (window.devicePixelRatio || 1)
                                             : null });

inspectorCanvas.addEventListener('pointermove', feedInspectorPointer);
inspectorCanvas.addEventListener('pointerdown', pinInInspector);
inspectorCanvas.addEventListener('pointerleave',
    () => program && inspectorShown && program.inspectorPointer(-1, -1));

// --- Pointer ------------------------------------------------------------

// With Erase on, a finger or a pen erases: it acts as the right button.
let erasing = false;
// A Ctrl+click with the inspector on pins the agent under it: the press is
// the page's, and the PC's mouse sees no button until it is let go.
let pinning = false;

// The buttons of a report (the DOM's bits are the driver's: 1 left, 2
// right, 4 middle).
function buttonsOf(event) {
  if (pinning) return 0;
  const buttons = event.buttons & 7;
  const finger = event.pointerType === 'touch' || event.pointerType === 'pen';
  return erasing && finger && (buttons & 1) !== 0 ? (buttons & ~1) | 2 : buttons;
}

// One report's place in the canvas's drawing pixels.
function feedReport(event, box) {
  const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
  const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
  return program.pointer(x, y, buttonsOf(event));
}

// The browser coalesces the moves of a frame into one event; every one of
// them goes to the front end, in order, so a quick stroke misses no cell.
function feedPointer(event) {
  if (program === null) return;
  if (event.pointerType === 'touch') document.body.dataset.touch = 'yes';
  const box = canvas.getBoundingClientRect();
  const reports = event.type === 'pointermove' && event.getCoalescedEvents
      ? event.getCoalescedEvents() : [];
  let over = false;
  for (const report of reports.length > 0 ? reports : [event]) {
    over = feedReport(report, box);
  }
  // Over the picture the driver's cursor is the one to see.
  canvas.style.cursor = over ? 'none' : 'default';
}

canvas.addEventListener('pointerdown', (event) => {
  canvas.setPointerCapture(event.pointerId);  // a drag may leave the canvas
  canvas.focus();
  event.preventDefault();
  if (program !== null && inspectorShown && event.ctrlKey) {
    pinning = true;
    const box = canvas.getBoundingClientRect();
    program.screenPin(Math.floor((event.clientX - box.left) * canvas.width / box.width),
                      Math.floor((event.clientY - box.top) * canvas.height / box.height));
  }
  feedPointer(event);
});
canvas.addEventListener('pointermove', feedPointer);
canvas.addEventListener('pointerup', (event) => {
  feedPointer(event);
  if (event.buttons === 0) pinning = false;
});
canvas.addEventListener('pointercancel', () => program && program.pointerLost());
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
window.addEventListener('blur', () => program && program.pointerLost());
if (matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0) {
  document.body.dataset.touch = 'yes';
  showArenaOnly(true);
}

// --- Keys ---------------------------------------------------------------

function modifiers(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
         (event.altKey ? 4 : 0) |
         (event.getModifierState('CapsLock') ? 8 : 0) |
         (event.getModifierState('NumLock') ? 16 : 0);
}

// A field typed into (the link's, the World menu's numbers) or a list:
// even Ctrl+Alt may type there (AltGr is Ctrl+Alt on many layouts).
function typesText(element) {
  return element instanceof HTMLSelectElement ||
      (element instanceof HTMLInputElement &&
       !['range', 'checkbox', 'button', 'file'].includes(element.type));
}

// Every key goes to the front end, which knows the host controls (they
// never reach the PC) and the PC's keys; the rest the browser keeps. Keys
// reach the PC only while the screen has the focus; elsewhere they are the
// focused control's (Enter and Space press a button), but for the page's
// own controls. Tab and Shift+Tab always move the focus.
document.addEventListener('keydown', (event) => {
  if (program === null || event.metaKey) return;  // the host's own shortcuts
  if (typesText(event.target)) return;  // its keys are its own
  const onScreen = event.target === canvas;
  if (event.code === 'Tab' && !event.ctrlKey && !event.altKey) return;
  const use = program.keyDown(event.code,
                              modifiers(event) | (event.repeat ? MOD_REPEAT : 0) |
                              (onScreen ? MOD_SCREEN : 0));
  if (use === KEY_BROWSER) return;
  event.preventDefault();
  if (use === KEY_FULL_SCREEN) toggleFullScreen();
  if (use === KEY_SCREENSHOT) saveScreenshot();
  if (use === KEY_INSPECTOR) showInspector(!inspectorShown);
  showStatus();
});
document.addEventListener('keyup', (event) => {
  if (program !== null) program.keyUp(event.code, modifiers(event));
});

// --- The pace slider -----------------------------------------------------

// The rates Slower and Faster step through, slowest first, and "as fast as
// possible" (0) last: the slider's stops, worked out once from the module.
const pace = $('pace');
let ladder = null;
function rateLadder() {
  if (ladder !== null) return ladder;
  let bottom = program.slowerRate(program.fasterRate(1));
  for (let r = bottom; (r = program.slowerRate(bottom)) !== bottom;) bottom = r;
  ladder = [bottom];
  for (let r = program.fasterRate(bottom); r !== 0; r = program.fasterRate(r)) ladder.push(r);
  ladder.push(0);
  pace.max = String(ladder.length - 1);
  return ladder;
}

function rateText(rate) {
  return rate === 0 ? 'as fast as possible' : `${rate} passes a second`;
}

// The stop at the rate, or below it when the rate is off the ladder (a
// ?speed= of its own).
function showPace(rate) {
  const stops = rateLadder();
  let at = stops.length - 1;
  if (rate !== 0) {
    at = 0;
    while (at + 1 < stops.length - 1 && stops[at + 1] <= rate) ++at;
  }
  if (document.activeElement !== pace && pace.value !== String(at)) pace.value = String(at);
  const text = rateText(rate);
  if (pace.getAttribute('aria-valuetext') !== text) {
    pace.setAttribute('aria-valuetext', text);
    pace.title = text;
  }
}

// --- Buttons ------------------------------------------------------------

// A button clicked with the pointer does its work and hands the keyboard
// back to the screen; pressed with a key (a click of no pointer), it keeps
// the focus, so that Tab goes on from there.
function backToScreen(event) {
  if (event.detail !== 0) canvas.focus();
}

function button(id, action) {
  $(id).addEventListener('click', (event) => {
    if (program !== null) {
      action();
      showStatus();
    }
    backToScreen(event);
  });
}

// Where the keys go, for the eye (a ring round the screen, and a line) and
// for a screen reader (the screen's description).
function showWhereKeysGo() {
  const onScreen = document.activeElement === canvas;
  document.body.dataset.keys = onScreen ? 'pc' : 'page';
  $('keys-line').textContent = onScreen
      ? 'Keys go to the PC. Tab leaves the screen for the page\'s controls.'
      : 'Keys go to the page\'s controls. Click the screen, or Tab to it, to type to the PC.';
}
canvas.addEventListener('focus', showWhereKeysGo);
canvas.addEventListener('blur', showWhereKeysGo);
showWhereKeysGo();

button('pause', () => program.pause());
button('step', () => program.step());
button('back', () => program.back());
tickSlider.addEventListener('change', () => {
  if (program !== null) program.goToTick(Number(tickSlider.value));
});
// A slider let go with the pointer hands the keyboard back to the screen,
// as a button clicked does; moved with the keys, it keeps the focus.
for (const slider of [tickSlider, $('pace')]) {
  slider.addEventListener('pointerup', () => canvas.focus());
}
button('undo', () => program.undo());
button('to-detour', () => program.runToEvent());
button('slower', () => program.slower());
button('faster', () => program.faster());
pace.addEventListener('input', () => {
  if (program !== null) program.setRate(rateLadder()[Number(pace.value)]);
});
button('screenshot', saveScreenshot);
button('fullscreen', toggleFullScreen);
button('inspect', () => showInspector(!inspectorShown));
button('arena', () => showArenaOnly(!arenaOnly));
button('download', downloadSession);
button('share', shareSession);
button('switch-mode', () => program.type(SWITCH_KEY));
button('end', () => program.type(ESCAPE_KEY));
button('erase', () => {
  erasing = !erasing;
  $('erase').setAttribute('aria-pressed', erasing ? 'true' : 'false');
});
button('again', () => {
  location.hash = '';  // a link's session played once is not played again
  playedName = null;
  program.start();
});
for (const id of ['load', 'load-again']) {
  $(id).addEventListener('click', () => $('file').click());
}
$('take-over').addEventListener('click', (event) => backToScreen(event));
$('with-session').addEventListener('click', (event) => backToScreen(event));
$('file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (file) await loadFile(file);
  canvas.focus();
});
button('output', () => {
  saveFile(new Blob([program.output()], { type: 'text/plain' }),
           `${playedName.replace(/\.txt$/, '')}-output.txt`);
});

// --- Screenshots and sessions -------------------------------------------

function stamp() {
  const d = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}${two(d.getMonth() + 1)}${two(d.getDate())}-` +
         `${two(d.getHours())}${two(d.getMinutes())}${two(d.getSeconds())}`;
}

function saveFile(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60_000);
}

// The screen as the program drew it, without the cursor, at 4:3.
function saveScreenshot() {
  const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, program.screenshotPixels(),
                                       SCREEN_WIDTH * SCREEN_HEIGHT * 4);
  const still = document.createElement('canvas');
  still.width = SCREEN_WIDTH;
  still.height = SCREEN_HEIGHT;
  still.getContext('2d').putImageData(
      new ImageData(pixels.slice(), SCREEN_WIDTH, SCREEN_HEIGHT), 0, 0);
  const shot = document.createElement('canvas');
  shot.width = SCREEN_WIDTH * SHOT_SCALE_X;
  shot.height = SCREEN_HEIGHT * SHOT_SCALE_Y;
  const shotContext = shot.getContext('2d', { alpha: false });
  shotContext.imageSmoothingEnabled = false;
  shotContext.drawImage(still, 0, 0, shot.width, shot.height);
  const name = `handrail-${stamp()}.png`;
  shot.toBlob((blob) => {
    saveFile(blob, name);
    showNotice(`Screenshot saved as ${name}.`);
  }, 'image/png');
}

function downloadSession() {
  const name = `handrail-session-${stamp()}.txt`;
  saveFile(new Blob([program.session()], { type: 'text/plain' }), name);
  showNotice(`Session saved as ${name}: play it with Load, or with handrail --headless.`);
}

// The link carries the session when asked to and it fits; else the walls
// and the mode alone (they always fit).
async function shareSession() {
  let result = { problem: '' };
  if ($('with-session').checked) {
    result = await window.sessionLink.encode(new TextEncoder().encode(program.session()));
  }
  const withSession = !result.problem;
  if (!withSession) {
    const mode = program.state().mode === 'simulation' ? 'simulation' : 'edit';
    const walls = await window.sessionLink.encodeWorld(window.handrailWorld.walls(), mode);
    if (walls.problem) {
      showProblem(walls.problem);
      return;
    }
    result = { ...walls, instead: result.problem };
  }
  showProblem('');
  const address = new URL(location.href);
  address.hash = result.fragment;
  $('link').value = address.href;
  $('link-box').hidden = false;
  $('link').select();
  let copied = false;
  try {
    await navigator.clipboard.writeText(address.href);
    copied = true;
  } catch {}
  const what = withSession ? 'plays this session, then hands it over'
                           : 'draws these walls, then hands them over';
  const why = result.instead ? ` (${result.instead.replace(/; Download it instead$/, '')}: ` +
      'it carries the walls and the mode alone)' : '';
  showNotice(`The link that ${what} is ${copied ? 'copied' : 'below: copy it'}${why}:`);
}

// Plays a script (bytes) from power-on, unless it is refused. With
// takeOver the person takes over where it leaves the program, instead of
// the program ending there.
// A script leading into the person's session: 'asked' until it plays,
// 'playing' until it has played; null otherwise.
let takingOver = null;
function loadScript(bytes, name, takeOver = false) {
  const text = Module._malloc(bytes.length + 1);
  const label = new TextEncoder().encode(name);
  const nameAt = Module._malloc(label.length + 1);
  // Nothing is written where the program has no room: 0 is no address.
  if (text === 0 || nameAt === 0) {
    Module._free(text);
    Module._free(nameAt);
    showProblem(`${name}: ${bytes.length} bytes, and the page has no room ` +
                'left for them; handrail --headless plays any');
    return false;
  }
  Module.HEAPU8.set(bytes, text);
  Module.HEAPU8.set(label, nameAt);
  const accepted = program.load(text, bytes.length, nameAt, label.length,
                                takeOver ? 1 : 0) === 1;
  Module._free(text);
  Module._free(nameAt);
  showProblem(accepted ? '' : program.problem());
  if (accepted) {
    playedName = name;
    takingOver = takeOver ? 'asked' : null;
    showNotice(takeOver ? `Playing ${name} from the start; the program is yours where ` +
                          'it leaves it (Esc on the screen: at once).'
                        : `Playing ${name} from the start.`);
    $('link-box').hidden = true;
  }
  return accepted;
}

// Scripts larger than this are refused before they are read: the page
// holds a few copies of one while it plays (handrail --headless plays any).
const LOAD_LIMIT = 16 << 20;

async function loadFile(file) {
  if (program === null) return;
  if (file.size > LOAD_LIMIT) {
    showProblem(`${file.name}: ${file.size} bytes; the page plays scripts of at most ` +
                `${LOAD_LIMIT} bytes (16 MiB); handrail --headless plays any`);
    return;
  }
  loadScript(new Uint8Array(await file.arrayBuffer()), file.name, $('take-over').checked);
}

document.addEventListener('dragover', (event) => {
  if (event.dataTransfer.types.includes('Files')) event.preventDefault();
});
document.addEventListener('drop', (event) => {
  const file = event.dataTransfer.files[0];
  if (!file) return;
  event.preventDefault();
  loadFile(file);
});

// --- Full screen and the end -------------------------------------------

const stage = $('stage');

// body[data-fullscreen]: asking, on, refused (the browser said no) or off.
function toggleFullScreen() {
  const body = document.body.dataset;
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (!stage.requestFullscreen) {
    body.fullscreen = 'refused';
  } else {
    body.fullscreen = 'asking';
    stage.requestFullscreen().then(() => {
      body.fullscreen = 'on';
      // Where the browser allows it, Esc then reaches the program (holding
      // it leaves full screen).
      if (navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock(['Escape']).catch(() => {});
      }
      canvas.focus();
    }, () => { body.fullscreen = 'refused'; });
  }
}

document.addEventListener('fullscreenchange', () => {
  if (!document.fullscreenElement) document.body.dataset.fullscreen = 'off';
  if (!document.fullscreenElement && navigator.keyboard &&
      navigator.keyboard.unlock) {
    navigator.keyboard.unlock();
  }
});

// A session ended: the program's own end, or the page's to start another
// (a script loaded, Start again), which then begins at once.
function sessionEnded(another) {
  showStatus();
  if (another) return;
  const output = program.output();
  const problem = program.problem();
  if (problem !== '') showProblem(problem);
  document.body.dataset.state = 'ended';
  canvas.style.cursor = 'default';
  showInspector(false);
  const played = $('ended-script');
  played.hidden = playedName === null;
  played.textContent = playedName === null ? '' : `It played ${playedName} to its end.`;
  $('output').hidden = output === '';
  $('ended').hidden = false;
  // The keyboard on the screen, or nowhere: to the way on.
  if ([canvas, document.body, null].includes(document.activeElement)) $('again').focus();
  if (document.fullscreenElement) document.exitFullscreen();
}

// A new session began: the page is the program's again.
function sessionBegan() {
  document.body.dataset.state = 'running';
  $('ended').hidden = true;
}
})();
