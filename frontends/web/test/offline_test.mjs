// The page as an installable web app, in headless Chromium: its manifest
// parses with its icons and Chromium finds nothing against installing it;
// the page shows the build's version; once its service worker is ready, the
// page loads again with the network off, every file from the worker, and
// the program starts and runs there.
//   node offline_test.mjs PAGE_DIR
// Exit status 0 passed, 1 failed, 77 skipped (no browser that starts).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { runInBrowser } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = resolve(process.argv[2] ?? join(here, '../../../build/web/web'));
const builtVersion = readFileSync(join(pageDir, 'version.js'), 'utf8')
  .match(/HANDRAIL_VERSION = '([^']*)'/)[1];

// Waits on the program: started, and past its first checks for a key.
async function running(page) {
  await page.waitForFunction(() => document.body.dataset.state === 'running' &&
    window.handrail.state().checks > 10);
}

await runInBrowser('offline test', pageDir, async (withPage, url) => {
  // The console's word for the file fetched offline on purpose; every file
  // the page needs is checked below to have come from the worker.
  await withPage({ expectedErrors: /^Failed to load resource: net::ERR_FAILED$/ }, async (page) => {
    await page.goto(url);
    await running(page);
    assert.equal(await page.textContent('#version'), builtVersion);

    const cdp = await page.context().newCDPSession(page);
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest parses');
    const parsed = JSON.parse(manifest.data);
    assert.deepEqual(parsed.icons.map((icon) => icon.sizes), ['192x192', '512x512']);
    for (const icon of parsed.icons) {
      const response = await page.request.get(new URL(icon.src, url).href);
      assert.equal(response.status(), 200, `${icon.src} is served`);
    }

    // Ready: every file of the page kept.
    await page.waitForFunction(() => document.body.dataset.offline === 'ready');
    // A test's browser context is an incognito one, which Chromium names as
    // its only reason; anything else (manifest, icons, worker) is a fault.
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const reasons = installabilityErrors.map((error) => error.errorId);
    assert.deepEqual(reasons.filter((id) => id !== 'in-incognito'), [],
      'Chromium would offer to install it');

    await page.context().setOffline(true);
    // The network is off for the worker's own fetches too: what it does not
    // keep cannot be had.
    const missing = await page.evaluate(() =>
      fetch('not-kept.txt').then((r) => `status ${r.status}`, () => 'failed'));
    assert.equal(missing, 'failed', 'a file not kept cannot be fetched offline');

    const answers = [];
    page.on('response', (response) => answers.push(response));
    await page.reload();
    await running(page);
    assert.equal(await page.textContent('#version'), builtVersion);
    const files = answers.map((r) => new URL(r.url()).pathname.split('/').pop() || './');
    for (const file of ['./', 'handrail.js', 'handrail.wasm', 'page.js']) {
      assert.ok(files.includes(file), `${file} loaded offline (${files})`);
    }
    const notFromWorker = answers.filter((r) => !r.fromServiceWorker()).map((r) => r.url());
    assert.deepEqual(notFromWorker, [], 'every file offline came from the service worker');

    // It runs on: its passes go on offline.
    const before = await page.evaluate(() => window.handrail.state().checks);
    await page.waitForFunction((n) => window.handrail.state().checks > n + 100, before);
  });
});
