// The World menu beside the page's controls: a generated maze (its kind,
// seed and corridor width), or a map file (.map text or a .png picture,
// picked or dropped on the screen), drawn into the running program as a
// person would draw it: in edit mode (switched to with a key first when the
// program is in simulation mode), the walls the map has not erased first.
// Save map downloads the walls there now as a .map file. The drawing is
// the person's input like any other: it is in the session page.js keeps
// (Download, Link). Loaded after page.js; starts when page.js has the
// module ready.
(() => {
'use strict';

// In the order of the program's list (web_world_generate's kind).
const KINDS = [
  ['division', 'recursive division'],
  ['perfect', 'perfect maze'],
  ['rooms', 'rooms with doors'],
  ['spiral', 'spiral'],
  ['blocks', 'scattered blocks'],
];

let world = null;  // the program's World calls, once the module is ready

function element(tag, properties = {}, children = []) {
  const node = Object.assign(document.createElement(tag), properties);
  for (const child of children) node.append(child);
  return node;
}

function numberInput(id, label, value, min, max) {
  const input = element('input', {
    id, type: 'number', value: String(value), min: String(min), max: String(max),
  });
  return [element('label', { htmlFor: id, textContent: label }), input];
}

const kind = element('select', { id: 'world-kind' },
  KINDS.map(([name, text]) => element('option', { value: name, textContent: text })));
kind.value = 'perfect';
const kindLabel = element('label', { htmlFor: 'world-kind', textContent: 'maze' });
// How a map of another size than the arena's is made to fit it, as
// handrail --fit does: its middle, its top left corner, or all of it.
const FITS = [
  ['center', 'its middle (center)'],
  ['crop', 'its top left (crop)'],
  ['scale', 'all of it, scaled (scale)'],
];
const fit = element('select', { id: 'world-fit' },
  FITS.map(([name, text]) => element('option', { value: name, textContent: text })));
const fitLabel = element('label', { htmlFor: 'world-fit', textContent: 'a map not 120 × 128 shows' });
const [seedLabel, seed] = numberInput('world-seed', 'seed', 1, 0, 9e15);
const [corridorLabel, corridor] = numberInput('world-corridor', 'corridor', 1, 1, 16);
const [densityLabel, density] = numberInput('world-density', 'density %', 20, 1, 90);
const generate = element('button', { id: 'world-generate', type: 'button', textContent: 'Draw maze' });
const file = element('input', { id: 'world-file', type: 'file', accept: '.map,.png,image/png,text/plain' });
file.hidden = true;
const load = element('button', { id: 'world-load', type: 'button', textContent: 'Load map…' });
const save = element('button', { id: 'world-save', type: 'button', textContent: 'Save map' });
const clear = element('button', { id: 'world-clear', type: 'button', textContent: 'Clear walls',
                                  title: 'in edit mode: every wall erased (Ctrl+Alt+C)' });
const status = element('span', { id: 'world-status' });
status.setAttribute('aria-live', 'polite');
// A row of its own under the page's controls, folded away on a touch
// screen (where the controls already fill a phone's side) until opened.
const menu = element('details', { id: 'world' }, [
  element('summary', { textContent: 'World' }),
  element('div', { id: 'world-menu' }, [
    kindLabel, kind, seedLabel, seed, corridorLabel, corridor, densityLabel, density,
    generate, fitLabel, fit, load, file, save, clear, status,
  ]),
]);
menu.open = !(matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0);
document.getElementById('controls').after(menu);
document.body.dataset.world = 'loading';

// The menu's keys are the page's: none of them reaches the PC.
for (const type of ['keydown', 'keyup']) {
  menu.addEventListener(type, (event) => event.stopPropagation());
}

function showDensity() {
  const blocks = kind.value === 'blocks';
  densityLabel.hidden = !blocks;
  density.hidden = !blocks;
}
kind.addEventListener('change', showDensity);
showDensity();

function say(text) {
  status.textContent = text;
}

// After a click the keyboard goes back to the screen; after a key press
// (a click of no pointer) it stays on the control.
function backToScreen(event) {
  if (!event || event.detail !== 0) document.getElementById('screen').focus();
}

// Watches the drawing to its end, for the person and for the page's test;
// done() is called then.
function watchDrawing(what, done = () => {}) {
  document.body.dataset.world = 'drawing';
  say(`drawing ${what}…`);
  const look = () => {
    if (world.drawing()) {
      requestAnimationFrame(look);
      return;
    }
    const free = world.leftFree();
    say(free > 0 ? `${what}: drawn; ${free} wall cells stay free, agents stand there`
                 : `${what}: drawn`);
    document.body.dataset.world = 'ready';
    done();
  };
  requestAnimationFrame(look);
}

// An arena-sized map's text drawn as Load map draws a file (a link's
// walls): resolves to '' once drawn, or to why it was not.
function drawMap(text, what) {
  const bytes = new TextEncoder().encode(text);
  const at = world.buffer(bytes.length);
  Module.HEAPU8.set(bytes, at);
  const why = world.loadText(bytes.length, 0);
  if (why !== '') {
    say(`${what}: ${why}`);
    return Promise.resolve(why);
  }
  return new Promise((resolve) => watchDrawing(what, () => resolve('')));
}

// Starts the drawing when the program takes it; otherwise says why not.
function started(why, what) {
  if (why !== '') {
    say(`${what}: ${why}`);
    return;
  }
  watchDrawing(what);
}

function whole(input, low, high) {
  const value = Math.floor(Number(input.value));
  return Number.isFinite(value) ? Math.min(Math.max(value, low), high) : low;
}

generate.addEventListener('click', (event) => {
  if (world === null) return;
  const index = KINDS.findIndex(([name]) => name === kind.value);
  const seedValue = whole(seed, 0, 9e15);
  const width = whole(corridor, 1, 16);
  started(world.generate(index, seedValue, width, whole(density, 1, 90)),
          `${kind.value} maze, seed ${seedValue}`);
  backToScreen(event);
});

function fitIndex() {
  return FITS.findIndex(([name]) => name === fit.value);
}

function isPng(bytes) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  return bytes.length >= 8 && signature.every((b, i) => bytes[i] === b);
}

// A picture's pixels as the browser decodes them, straight (not
// premultiplied) and without colour conversion.
async function pixelsOf(blob) {
  const bitmap = await createImageBitmap(blob, {
    premultiplyAlpha: 'none', colorSpaceConversion: 'none',
  });
  const canvas = element('canvas', { width: bitmap.width, height: bitmap.height });
  const context = canvas.getContext('2d', { willReadFrequently: true });
  context.drawImage(bitmap, 0, 0);
  return context.getImageData(0, 0, bitmap.width, bitmap.height);
}

// A map has at most this many cells on a side, and its file at most this
// many bytes (as handrail-world reads them).
const MAX_MAP_SIDE = 4096;
const MAX_MAP_FILE_BYTES = 64 << 20;

// The picture's size as its header (IHDR) gives it, read before the
// browser decodes anything; null when there is no header.
function pngSize(bytes) {
  if (bytes.length < 24) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.length);
  return { width: view.getUint32(16), height: view.getUint32(20) };
}

// The program's buffer for n bytes, or 0 (said why) when it has no room.
function bufferFor(n, name) {
  const at = world.buffer(n);
  if (at === 0) say(`${name}: ${n} bytes, and the page has no room left for them`);
  return at;
}

async function loadFile(picked) {
  if (world === null || !picked) return;
  if (picked.size > MAX_MAP_FILE_BYTES) {
    say(`${picked.name}: ${picked.size} bytes; a map file has at most ` +
        `${MAX_MAP_FILE_BYTES} (64 MiB)`);
    return;
  }
  const bytes = new Uint8Array(await picked.arrayBuffer());
  if (isPng(bytes)) {
    const size = pngSize(bytes);
    if (size === null) {
      say(`${picked.name}: not a picture this browser can read`);
      return;
    }
    if (size.width > MAX_MAP_SIDE || size.height > MAX_MAP_SIDE) {
      say(`${picked.name}: the image is ${size.width} x ${size.height} pixels; ` +
          `a map has at most ${MAX_MAP_SIDE} on a side`);
      return;
    }
    let image;
    try {
      image = await pixelsOf(new Blob([bytes], { type: 'image/png' }));
    } catch (error) {
      say(`${picked.name}: not a picture this browser can read`);
      return;
    }
    const at = bufferFor(image.data.length, picked.name);  // may grow the
    if (at === 0) return;                                  // memory: its
    Module.HEAPU8.set(image.data, at);                     // view only after
    started(world.loadPixels(image.width, image.height, fitIndex()), picked.name);
  } else {
    const at = bufferFor(bytes.length, picked.name);
    if (at === 0) return;
    Module.HEAPU8.set(bytes, at);
    const why = world.loadText(bytes.length, fitIndex());
    // A map's faults come as "LINE: message": the file's name goes first.
    if (/^\d+: /.test(why)) say(`${picked.name}:${why}`);
    else started(why, picked.name);
  }
  backToScreen();
}

load.addEventListener('click', () => file.click());
file.addEventListener('change', () => {
  loadFile(file.files[0]);
  file.value = '';
});
const stage = document.getElementById('stage');
stage.addEventListener('dragover', (event) => {
  if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  }
});
// A map or a picture dropped on the screen is a world; any other file goes
// on to the page, which plays it as a session.
function isMapFile(picked) {
  return /\.(map|png)$/i.test(picked.name) || picked.type === 'image/png';
}
stage.addEventListener('drop', (event) => {
  if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
  const picked = event.dataTransfer.files[0];
  if (!isMapFile(picked)) return;
  event.preventDefault();
  event.stopPropagation();
  loadFile(picked);
});

clear.addEventListener('click', (event) => {
  if (world === null) return;
  window.handrail.clearWalls();
  backToScreen(event);
});

save.addEventListener('click', (event) => {
  if (world === null) return;
  const text = world.save();
  const link = element('a', {
    href: URL.createObjectURL(new Blob([text], { type: 'text/plain' })),
    download: 'handrail-world.map',
  });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
  backToScreen(event);
});

// The program's C string at address, read straight from its memory: with
// ASYNCIFY, the module's own string conversion (through ccall) must not
// run while the program sleeps, and it always sleeps when the page runs.
const decoder = new TextDecoder();
function text(address) {
  const end = Module.HEAPU8.indexOf(0, address);
  return decoder.decode(Module.HEAPU8.subarray(address, end));
}

// Every call takes and returns numbers only, so that cwrap gives the
// module's function itself.
function answering(name, argumentTypes) {
  const call = Module.cwrap(name, 'number', argumentTypes);
  return (...values) => text(call(...values));
}

function start() {
  world = {
    buffer: Module.cwrap('web_world_buffer', 'number', ['number']),
    generate: answering('web_world_generate', ['number', 'number', 'number', 'number']),
    loadText: answering('web_world_load_text', ['number', 'number']),
    loadPixels: answering('web_world_load_pixels', ['number', 'number', 'number']),
    drawing: Module.cwrap('web_world_drawing', 'number', []),
    leftFree: Module.cwrap('web_world_left_free', 'number', []),
    save: answering('web_world_save', []),
    screen: answering('web_world_screen', []),
  };
  // For the page (a link's walls) and its test: the arena as the screen
  // shows it, the walls, and a map drawn in.
  window.handrailWorld = { screen: world.screen, walls: world.save, drawMap };
  document.body.dataset.world = 'ready';
}

// page.js says when the module is ready (window.handrail is then set).
if (window.handrail) start();
else document.addEventListener('handrail-ready', start, { once: true });
})();
