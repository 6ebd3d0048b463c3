// The page's side of the browser front end: shows the emulated screen on the
// canvas, and hands pointer and key events to the program's front end
// (frontends/web), which maps them as the desktop window does. While the
// inspector is on, its view goes on a second canvas beside the screen. Loaded before
// handrail.js, which finds its settings in window.Module. Everything else
// stays inside this function, clear of the module script's globals.
(() => {
'use strict';

const SCREEN_WIDTH = 320;
const SCREEN_HEIGHT = 200;

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d', { alpha: false });
const paceText = document.getElementById('pace');
const inspectorCanvas = document.getElementById('inspector');
const inspectorContext = inspectorCanvas.getContext('2d', { alpha: false });
const inspectButton = document.getElementById('inspect');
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

function speedArguments() {
  const speed = new URLSearchParams(location.search).get('speed');
  return speed === null ? [] : ['--speed', speed];
}

window.Module = {
  arguments: speedArguments(),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
  onRuntimeInitialized: start,
  onAbort: (reason) => fail(String(reason)),
  onPace: showPace,
  onProgramEnded: programEnded,
};

function start() {
  program = {
    resize: Module.cwrap('web_resize', null, ['number', 'number']),
    pictureX: Module.cwrap('web_picture_x', 'number', []),
    pictureY: Module.cwrap('web_picture_y', 'number', []),
    pictureWidth: Module.cwrap('web_picture_width', 'number', []),
    pictureHeight: Module.cwrap('web_picture_height', 'number', []),
    pointer: Module.cwrap('web_pointer', 'number', ['number', 'number', 'number']),
    pointerLost: Module.cwrap('web_pointer_lost', null, []),
    keyDown: withKeyName(Module.cwrap('web_key_down', 'number', ['number'])),
    keyUp: withKeyName(Module.cwrap('web_key_up', null, ['number'])),
    keyCode: withKeyName(Module.cwrap('web_key_code', 'number', ['number'])),
    takeFrame: Module.cwrap('web_take_frame', 'number', []),
    checksAnswered: Module.cwrap('web_checks_answered', 'number', []),
    videoMode: Module.cwrap('web_video_mode', 'number', []),
    inspectorShow: Module.cwrap('web_inspector_show', null, ['number']),
    inspectorNextLayers: Module.cwrap('web_inspector_next_layers', null, []),
    inspectorPointer: Module.cwrap('web_inspector_pointer', null, ['number', 'number']),
    inspectorWidth: Module.cwrap('web_inspector_width', 'number', []),
    inspectorHeight: Module.cwrap('web_inspector_height', 'number', []),
    takeInspector: Module.cwrap('web_take_inspector', 'number', ['number']),
  };
  window.handrail = program;  // for the console, and for the page's test
  document.body.dataset.state = 'running';
  paceText.textContent = 'running';
  fitCanvas();
  new ResizeObserver(fitCanvas).observe(canvas);
  new ResizeObserver(fitInspector).observe(inspectorCanvas.parentElement);
  requestAnimationFrame(present);
  canvas.focus();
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

function fail(reason) {
  document.body.dataset.state = 'failed';
  document.getElementById('failure').textContent = reason;
  document.getElementById('failed').hidden = false;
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
  program.resize(width, height);
  draw();
}

// At the display's refresh: draws when the screen changed.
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

// --- The inspector -----------------------------------------------------

// It only reads the machine and the world: the screen's canvas stays what
// the program drew, whether the inspector is on or off.
let inspectorShown = false;
let inspectorDue = 0;        // performance.now() of its next turn
let inspectorAgain = false;  // draw the next view even if unchanged

function toggleInspector() {
  if (program === null) return;
  inspectorShown = !inspectorShown;
  program.inspectorShow(inspectorShown ? 1 : 0);
  if (inspectorShown) {
    const width = program.inspectorWidth();
    const height = program.inspectorHeight();
    if (inspectorCanvas.width !== width || inspectorCanvas.height !== height) {
      inspectorCanvas.width = width;
      inspectorCanvas.height = height;
    }
    inspectorAgain = true;
    inspectorDue = 0;
  }
  inspectorCanvas.hidden = !inspectorShown;
  fitInspector();
  inspectButton.setAttribute('aria-pressed', inspectorShown ? 'true' : 'false');
  document.body.dataset.inspector = inspectorShown ? 'on' : 'off';
}

// The inspector's text is a bitmap font: its canvas is shown at a whole
// number of the display's pixels per pixel of its view, the largest that
// fits the stage's height and half its width (at least one), never
// smoothed.
function fitInspector() {
  if (!inspectorShown) return;
  const ratio = window.devicePixelRatio || 1;
  const stage = inspectorCanvas.parentElement.getBoundingClientRect();
  const scale = Math.max(1, Math.floor(Math.min(
      stage.height * ratio / inspectorCanvas.height,
      stage.width * ratio / 2 / inspectorCanvas.width)));
  inspectorCanvas.style.width = `${inspectorCanvas.width * scale / ratio}px`;
  inspectorCanvas.style.height = `${inspectorCanvas.height * scale / ratio}px`;
  inspectorCanvas.dataset.scale = String(scale);
}

function presentInspector() {
  if (!inspectorShown) return;
  const now = performance.now();
  if (now < inspectorDue) return;
  inspectorDue = now + INSPECTOR_PERIOD_MS;
  const view = program.takeInspector(inspectorAgain ? 1 : 0);
  if (view === 0) return;
  inspectorAgain = false;
  const width = inspectorCanvas.width;
  const height = inspectorCanvas.height;
  const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, view, width * height * 4);
  inspectorContext.putImageData(new ImageData(pixels.slice(), width, height), 0, 0);
}

// The pointer over the inspector's canvas, in pixels of its view (drawn
// whole, top left, at one scale: object-fit contain).
function feedInspectorPointer(event) {
  if (program === null || !inspectorShown) return;
  const box = inspectorCanvas.getBoundingClientRect();
  const scale = Math.min(box.width / inspectorCanvas.width,
                         box.height / inspectorCanvas.height);
  if (!(scale > 0)) return;
  const x = Math.floor((event.clientX - box.left) / scale);
  const y = Math.floor((event.clientY - box.top) / scale);
  const inside = x >= 0 && y >= 0 && x < inspectorCanvas.width &&
                 y < inspectorCanvas.height;
  program.inspectorPointer(inside ? x : -1, inside ? y : -1);
}

inspectorCanvas.addEventListener('pointermove', feedInspectorPointer);
inspectorCanvas.addEventListener('pointerleave',
    () => program && inspectorShown && program.inspectorPointer(-1, -1));

inspectButton.addEventListener('click', (event) => {
  event.currentTarget.blur();  // keys go to the program, not the button
  toggleInspector();
  canvas.focus();
});

function showPace(rate, measured) {
  const wanted = rate === 0 ? 'as fast as possible' : `${rate} passes/s`;
  paceText.textContent = `${wanted}, running at ${Math.round(measured)}`;
}

// --- Pointer ------------------------------------------------------------

// The event's place in the canvas's drawing pixels, and the buttons held
// (the DOM's bits are the driver's: 1 left, 2 right, 4 middle).
function feedPointer(event) {
  if (program === null) return;
  const box = canvas.getBoundingClientRect();
  const x = Math.floor((event.clientX - box.left) * canvas.width / box.width);
  const y = Math.floor((event.clientY - box.top) * canvas.height / box.height);
  const over = program.pointer(x, y, event.buttons & 7);
  // Over the picture the driver's cursor is the one to see.
  canvas.style.cursor = over ? 'none' : 'default';
}

canvas.addEventListener('pointerdown', (event) => {
  canvas.setPointerCapture(event.pointerId);  // a drag may leave the canvas
  canvas.focus();
  event.preventDefault();
  feedPointer(event);
});
canvas.addEventListener('pointermove', feedPointer);
canvas.addEventListener('pointerup', feedPointer);
canvas.addEventListener('pointercancel', () => program && program.pointerLost());
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
window.addEventListener('blur', () => program && program.pointerLost());

// --- Keys ---------------------------------------------------------------

function modifiers(event) {
  return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
         (event.altKey ? 4 : 0) |
         (event.getModifierState('CapsLock') ? 8 : 0) |
         (event.getModifierState('NumLock') ? 16 : 0);
}

document.addEventListener('keydown', (event) => {
  const enter = event.code === 'Enter' || event.code === 'NumpadEnter';
  if (enter && event.altKey && !event.ctrlKey) {  // the page's, not the PC's
    if (!event.repeat) toggleFullScreen();
    event.preventDefault();
    return;
  }
  if (program === null || event.metaKey) return;  // the host's own shortcuts
  // The inspector's controls: the page's, never typed into the PC.
  if (event.ctrlKey && event.altKey && (event.code === 'KeyI' || event.code === 'KeyL')) {
    if (!event.repeat) {
      if (event.code === 'KeyI') toggleInspector();
      else program.inspectorNextLayers();
    }
    event.preventDefault();
    return;
  }
  if (program.keyDown(event.code, modifiers(event))) event.preventDefault();
});
document.addEventListener('keyup', (event) => {
  if (program !== null) program.keyUp(event.code, modifiers(event));
});

// --- Full screen and the end -------------------------------------------

const stage = document.getElementById('stage');

function toggleFullScreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().then(() => {
      // Where the browser allows it, Esc then reaches the program (holding
      // it leaves full screen).
      if (navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock(['Escape']).catch(() => {});
      }
      canvas.focus();
    }, () => {});
  }
}

document.addEventListener('fullscreenchange', () => {
  if (!document.fullscreenElement && navigator.keyboard &&
      navigator.keyboard.unlock) {
    navigator.keyboard.unlock();
  }
});

document.getElementById('fullscreen').addEventListener('click', (event) => {
  event.currentTarget.blur();  // keys go to the program, not the button
  toggleFullScreen();
});

function programEnded() {
  document.body.dataset.state = 'ended';
  paceText.textContent = 'ended';
  canvas.style.cursor = 'default';
  document.getElementById('ended').hidden = false;
  if (document.fullscreenElement) document.exitFullscreen();
}

document.getElementById('again').addEventListener('click', () => location.reload());
})();
