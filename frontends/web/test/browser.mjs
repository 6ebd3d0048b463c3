// Headless Chromium for the page's tests: found on PATH (or where
// HANDRAIL_CHROMIUM says), started once with the page served on localhost;
// each part of a test gets a fresh context, and everything is ended
// whatever the test did.
import { accessSync, constants } from 'node:fs';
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

// Serves pageDir, starts the browser and calls run(withPage, baseUrl), where
// withPage(options, action) runs action(page) in a fresh context with those
// options (a desktop's 1000 x 800 viewport unless they say otherwise) and
// fails when anything went wrong on the page. Then exits the process: 0
// passed, 1 failed, SKIPPED when no browser starts (saying why).
export async function runInBrowser(name, pageDir, run) {
  const skip = (why) => {
    console.log(`SKIP: ${name}: ${why}`);
    process.exit(SKIPPED);
  };
  const executablePath = findChromium();
  if (!executablePath) skip('no chromium on PATH (set HANDRAIL_CHROMIUM to one)');
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // root only
  const server = await serve(pageDir);
  let browser;
  try {
    browser = await chromium.launch({ executablePath, headless: true, args });
  } catch (error) {
    await server.close();
    skip(`${executablePath} does not start: ${String(error.message).split('\n')[0]}`);
  }

  // Errors on the page fail the action, but for those that match
  // expectedErrors, which the action brings about on purpose.
  async function withPage({ expectedErrors, ...options }, action) {
    const context = await browser.newContext({
      viewport: { width: 1000, height: 800 }, deviceScaleFactor: 1,
      acceptDownloads: true, ...options });
    try {
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (error) => {
        console.log(`page error: ${error}`);
        errors.push(String(error));
      });
      page.on('console', (message) => {
        if (message.type() === 'error') errors.push(message.text());
      });
      await action(page);
      const unexpected = errors.filter((error) => !expectedErrors?.test(error));
      if (unexpected.length > 0) throw new Error(`errors on the page: ${unexpected.join('; ')}`);
    } finally {
      await context.close();
    }
  }

  let status = 0;
  try {
    await run(withPage, server.url);
    console.log(`${name}: passed`);
  } catch (error) {
    console.log('FAILED');
    console.error(error);
    status = 1;
  } finally {
    await browser.close();
    await server.close();
  }
  process.exit(status);
}
