// Headless Chromium for the page's tests: found on PATH (or where
// HANDRAIL_CHROMIUM says), started on a fresh profile with the page served
// on localhost, and everything ended whatever the test did.
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';
import { serve } from './static_server.mjs';

export const SKIPPED = 77;

export function findChromium() {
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

// Serves pageDir, opens a page and calls run(page, baseUrl); then exits the
// process: 0 passed, 1 failed, SKIPPED when no browser starts (saying why).
export async function runInBrowser(name, pageDir, run) {
  const skip = (why) => {
    console.log(`SKIP: ${name}: ${why}`);
    process.exit(SKIPPED);
  };
  const executablePath = findChromium();
  if (!executablePath) skip('no chromium on PATH (set HANDRAIL_CHROMIUM to one)');
  const profile = mkdtempSync(join(tmpdir(), 'handrail-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // root only
  const server = await serve(pageDir);
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath, headless: true, args, acceptDownloads: true,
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
    await run(page, server.url);
    console.log(`${name}: passed`);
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
}
