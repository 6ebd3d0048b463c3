// A short session carried in a page address: the replay script, compressed
// (deflate-raw) and in base64url, after "#session=". Both ends are limited,
// so neither a long session nor a crafted link can swamp the page: the
// fragment is at most LINK_LIMIT characters, and what it unpacks to at most
// SCRIPT_LIMIT bytes, both checked before anything plays.
(() => {
'use strict';

const PREFIX = '#session=';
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

// The script a page address carries: null when it carries none, else
// { script } (bytes) or { problem }.
async function decode(hash) {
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

window.sessionLink = { encode, decode, LINK_LIMIT, SCRIPT_LIMIT };
})();
