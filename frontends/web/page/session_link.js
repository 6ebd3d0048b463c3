// A world carried in a page address, in one of two ways, each compressed
// (deflate-raw) and in base64url:
//   #session=...  a short session: its replay script, played from power-on;
//   #world=...    the arena's walls and the mode, however long the session
//                 that made them: a version byte (1), the mode (0 edit, 1
//                 simulation), then the interior's cells row by row, a bit
//                 each (1 a wall), the first in the top bit of a byte.
// Both ends are limited, so neither a long session nor a crafted link can
// swamp the page: the fragment is at most LINK_LIMIT characters, and what
// it unpacks to at most SCRIPT_LIMIT bytes (a world: exactly its size),
// both checked before anything plays.
(() => {
'use strict';

const PREFIX = '#session=';
const WORLD_PREFIX = '#world=';
const ARENA_WIDTH = 120;
const ARENA_HEIGHT = 128;
const INTERIOR = (ARENA_WIDTH - 2) * (ARENA_HEIGHT - 2);  // cells
const WORLD_VERSION = 1;
const WORLD_BYTES = 2 + Math.ceil(INTERIOR / 8);
const MODES = ['edit', 'simulation'];
const MAP_HEADER = `type octile\nheight ${ARENA_HEIGHT}\nwidth ${ARENA_WIDTH}\nmap\n`;
const LINK_LIMIT = 8192;        // characters of the fragment after PREFIX
const SCRIPT_LIMIT = 1 << 20;   // bytes of the script it unpacks to

function toBase64Url(bytes) {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) {
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  if (!/^[A-Za-z0-9_-]*$/.test(text)) return null;
  const base64 = text.replace(/-/g, '+').replace(/_/g, '/');
  try {
    const binary = atob(base64 + '='.repeat((4 - base64.length % 4) % 4));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}

async function piped(bytes, transform, limit) {
  const reader = new Blob([bytes]).stream().pipeThrough(transform).getReader();
  const parts = [];
  let total = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    total += value.length;
    if (total > limit) {
      await reader.cancel();
      return null;
    }
    parts.push(value);
  }
  const out = new Uint8Array(total);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

// The fragment for a script (its bytes); { fragment } or { problem }.
async function encode(script) {
  if (script.length > SCRIPT_LIMIT) {
    return { problem: 'the session is too long for a link; Download it instead' };
  }
  const packed = await piped(script, new CompressionStream('deflate-raw'), Infinity);
  const text = toBase64Url(packed);
  if (text.length > LINK_LIMIT) {
    return { problem: `the session is too long for a link (${text.length} characters ` +
                      `packed, a link carries at most ${LINK_LIMIT}); Download it instead` };
  }
  return { fragment: PREFIX + text };
}

// The fragment for the walls of an arena-sized map's text (as the World
// menu's Save map writes it: '@' a wall) and the mode; { fragment } or
// { problem }.
async function encodeWorld(mapText, mode) {
  const rows = mapText.split(/\r?\n/).slice(4, 4 + ARENA_HEIGHT);
  if (rows.length !== ARENA_HEIGHT || rows.some((row) => row.length < ARENA_WIDTH)) {
    return { problem: 'the walls could not be read for the link' };
  }
  const bytes = new Uint8Array(WORLD_BYTES);
  bytes[0] = WORLD_VERSION;
  bytes[1] = mode === 'simulation' ? 1 : 0;
  let bit = 0;
  for (let y = 1; y < ARENA_HEIGHT - 1; ++y) {
    for (let x = 1; x < ARENA_WIDTH - 1; ++x, ++bit) {
      if (rows[y][x] === '@') bytes[2 + (bit >> 3)] |= 0x80 >> (bit & 7);
    }
  }
  const packed = await piped(bytes, new CompressionStream('deflate-raw'), Infinity);
  return { fragment: WORLD_PREFIX + toBase64Url(packed) };
}

// The arena-sized map's text of a world's bytes: the ring walled, as ever.
function mapOfWorld(bytes) {
  let text = MAP_HEADER;
  let bit = 0;
  for (let y = 0; y < ARENA_HEIGHT; ++y) {
    let row = '';
    for (let x = 0; x < ARENA_WIDTH; ++x) {
      const ring = x === 0 || y === 0 || x === ARENA_WIDTH - 1 || y === ARENA_HEIGHT - 1;
      if (ring) {
        row += '@';
      } else {
        row += (bytes[2 + (bit >> 3)] & (0x80 >> (bit & 7))) !== 0 ? '@' : '.';
        ++bit;
      }
    }
    text += `${row}\n`;
  }
  return text;
}

async function decodeWorld(text) {
  const packed = fromBase64Url(text);
  if (packed === null) return { problem: 'this link\'s world is damaged (not base64url)' };
  let bytes;
  try {
    bytes = await piped(packed, new DecompressionStream('deflate-raw'), WORLD_BYTES);
  } catch {
    return { problem: 'this link\'s world is damaged (it does not unpack)' };
  }
  if (bytes === null || bytes.length !== WORLD_BYTES || bytes[0] !== WORLD_VERSION ||
      bytes[1] > 1) {
    return { problem: 'this link\'s world is damaged (not the walls of an arena)' };
  }
  return { world: { map: mapOfWorld(bytes), mode: MODES[bytes[1]] } };
}

// What a page address carries: null when it carries nothing, else
// { script } (bytes), { world: { map, mode } } or { problem }.
async function decode(hash) {
  if (hash.startsWith(WORLD_PREFIX)) {
    const text = hash.slice(WORLD_PREFIX.length);
    if (text.length > LINK_LIMIT) {
      return { problem: `this link's world is ${text.length} characters; ` +
                        `a link carries at most ${LINK_LIMIT}` };
    }
    return decodeWorld(text);
  }
  if (!hash.startsWith(PREFIX)) return null;
  const text = hash.slice(PREFIX.length);
  if (text.length > LINK_LIMIT) {
    return { problem: `this link's session is ${text.length} characters; ` +
                      `a link carries at most ${LINK_LIMIT}` };
  }
  const packed = fromBase64Url(text);
  if (packed === null) return { problem: 'this link\'s session is damaged (not base64url)' };
  let script;
  try {
    script = await piped(packed, new DecompressionStream('deflate-raw'), SCRIPT_LIMIT);
  } catch {
    return { problem: 'this link\'s session is damaged (it does not unpack)' };
  }
  if (script === null) {
    return { problem: `this link's session unpacks to more than ${SCRIPT_LIMIT} bytes` };
  }
  return { script };
}

window.sessionLink = { encode, encodeWorld, decode, LINK_LIMIT, SCRIPT_LIMIT };
})();
