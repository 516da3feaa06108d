// Installable and offline: the page names its manifest (landscape,
// fullscreen, the game's icons at 192 and 512 pixels); its service worker
// keeps the build's files. On a server of its own (an origin of its own, so
// its worker and storage are this case's alone), in a browser profile of its
// own: a game is played to the high-score table and a short demo replayed;
// then the server is stopped and the browser set offline, and the page,
// loaded again, starts and replays the demo to its expected trace, and the
// table of the earlier game is still there.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { runPage, sleep, startServer, STALL_MS } from './lib.mjs';
import { playToTable, readTable } from './scores.mjs';

// Waits for the page's service worker to control it and to hold the build.
async function workerReady(page) {
  const since = Date.now();
  for (;;) {
    const state = await page.evaluate(async () => {
      if (!navigator.serviceWorker) return { error: 'no serviceWorker in this browser' };
      const reg = await navigator.serviceWorker.getRegistration();
      const keys = await caches.keys();
      return { active: !!(reg && reg.active && reg.active.state === 'activated'),
        controlled: !!navigator.serviceWorker.controller, keys };
    });
    if (state.error) throw new Error(state.error);
    if (state.active && state.keys.some((k) => k.startsWith('tidemarrow-'))) return state;
    if (Date.now() - since > STALL_MS) throw new Error(`no service worker holding the build: ${JSON.stringify(state)}`);
    await sleep(200);
  }
}

export async function offlineCase({ browser, web, demos, work, check, problems, nativeRun, seedOf }) {
  const script = path.join(demos, 'lose_level_1.script');
  const nat = nativeRun(['--seed', seedOf(script), '--script', script]);
  const nativeTable = fs.readFileSync(path.join(nat.dir, 'highscores.dat'), 'utf8').trim().split(/\s+/).map(Number);
  // The manifest, as a browser reads it.
  const manifest = JSON.parse(fs.readFileSync(path.join(web, 'manifest.webmanifest'), 'utf8'));
  const icons = manifest.icons.map((i) => i.sizes);
  const iconsOk = manifest.icons.every((i) => {
    const file = path.join(web, i.src);
    if (!fs.existsSync(file)) return false;
    const png = fs.readFileSync(file);
    const [w, h] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    return `${w}x${h}` === i.sizes;
  });
  check(manifest.name === 'Tidemarrow' && manifest.display === 'fullscreen' && manifest.orientation === 'landscape' &&
    icons.includes('192x192') && icons.includes('512x512') && iconsOk,
  `manifest: "${manifest.name}", ${manifest.display}, ${manifest.orientation}, icons ${icons.join(' ')}` +
    `${iconsOk ? '' : ' (an icon file is missing or of another size)'}`);

  const own = await startServer(web, demos, work);
  const context = await browser.createBrowserContext();
  const run = async (query, options = {}) => runPage(browser, own.base, query, problems,
    { ...options, page: await context.newPage() });
  const demo = 'quit_with_escape';
  const expected = zlib.gunzipSync(fs.readFileSync(path.join(demos, `${demo}.expected.jsonl.gz`))).toString();
  const replay = async (options) => {
    const { trace, code } = await run(`?replay=demos/${demo}.demo&trace=1`, options);
    return { same: trace.map((l) => l + '\n').join('') === expected, passes: trace.length, code };
  };
  try {
    await playToTable(run, demos, work, nativeRun);
    const page = await context.newPage();
    await page.goto(own.base);
    const worker = await workerReady(page);
    await page.close();
    const online = await replay();
    // The table, read online: the key script that reads it is then kept too.
    const onlineTable = (await readTable(run)).table;
    // Offline: nothing answers on the server's port any more.
    own.server.closeAllConnections();
    await new Promise((ok) => own.server.close(ok));
    const offlineMode = { beforeLoad: (p) => p.setOfflineMode(true) };
    const offline = await replay(offlineMode);
    const { table } = await readTable((q) => run(q, offlineMode));
    check(worker.controlled && online.same && offline.same && offline.code === 0,
      `offline: the service worker holds ${worker.keys.join(', ')}; ${demo} replayed ` +
      `${online.same ? 'to' : 'NOT to'} its trace online, then with the server stopped and the browser offline ` +
      `${offline.same ? 'to' : 'NOT to'} its trace (${offline.passes} passes, exit ${offline.code})`);
    check(JSON.stringify(table) === JSON.stringify(nativeTable) && JSON.stringify(onlineTable) === JSON.stringify(nativeTable),
      `offline: the earlier game's high-score table after a reload: ${JSON.stringify(table)} ` +
      `(the game's ${JSON.stringify(nativeTable)})`);
  } finally {
    await context.close();
    own.server.close();
  }
}
