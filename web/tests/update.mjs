// A new build replaces the old in one step: a browser that keeps build A
// for offline play opens the page once the server holds build B (here: A
// with touch.js changed, and a service worker naming B's files). The page,
// still waiting for its start tap, has B's worker take over and loads
// again: then every file is B's (touch.js marks it), A's kept files are
// gone, and the game starts.
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { sleep, startServer, STALL_MS, waitForGame } from './lib.mjs';

// Polls `probe` until it returns a value `done` accepts; fails after
// STALL_MS without it (nothing in the page makes progress meanwhile but the
// worker's own, which shows only in the result).
async function until(what, probe, done) {
  const since = Date.now();
  let seen;
  for (;;) {
    try {
      seen = await probe();
      if (done(seen)) return seen;
    } catch {
      // The page is loading again: ask again.
    }
    if (Date.now() - since > STALL_MS) throw new Error(`waited in vain for ${what}: ${JSON.stringify(seen)}`);
    await sleep(200);
  }
}

export async function updateCase({ browser, web, demos, work, check }) {
  // Build B: A's files, touch.js changed, its sum and the version in sw.js.
  const b = path.join(work, 'build-b');
  execFileSync('cp', ['-r', web, b]);
  fs.appendFileSync(path.join(b, 'touch.js'), "\nwindow.tmBuild = 'B';\n");
  const sum = crypto.createHash('sha256').update(fs.readFileSync(path.join(b, 'touch.js'))).digest('hex');
  let sw = fs.readFileSync(path.join(b, 'sw.js'), 'utf8');
  const oldVersion = sw.match(/version: '([0-9a-f]+)'/)[1];
  const newVersion = crypto.createHash('sha256').update(oldVersion + sum).digest('hex').slice(0, 16);
  sw = sw.replace(`version: '${oldVersion}'`, `version: '${newVersion}'`)
    .replace(/'touch\.js': '[0-9a-f]+'/, `'touch.js': '${sum}'`);
  fs.writeFileSync(path.join(b, 'sw.js'), sw);
  // The server's folder: A, then B.
  const site = path.join(work, 'site');
  fs.symlinkSync(web, site);
  const own = await startServer(site, demos, work);
  const context = await browser.createBrowserContext();
  const cacheState = (page) => page.evaluate(async () => ({
    keys: await caches.keys(), build: window.tmBuild || 'A', controlled: !!navigator.serviceWorker.controller }));
  try {
    const first = await context.newPage();
    await first.goto(own.base, { waitUntil: 'load' });
    const a = await until('build A kept', () => cacheState(first),
      (s) => s.controlled && s.keys.includes(`tidemarrow-${oldVersion}`));
    await first.close();

    fs.unlinkSync(site);
    fs.symlinkSync(b, site);
    const page = await context.newPage();
    await page.goto(own.base, { waitUntil: 'load' });
    const after = await until('build B to take over', () => cacheState(page),
      (s) => s.build === 'B' && s.keys.length === 1 && s.keys[0] === `tidemarrow-${newVersion}`);
    await page.click('#start');
    await waitForGame(page, []);
    await page.close();
    check(a.build === 'A' && after.build === 'B',
      `update: build A kept (${a.keys.join(', ')}); with B on the server the waiting page loaded again as ` +
      `build ${after.build}, keeping only ${after.keys.join(', ')}, and the game started`);
  } finally {
    await context.close();
    own.server.close();
  }
}
