// What the web build's browser tests and measurements share: a static server
// on 127.0.0.1 (the page's folder at /, the demos at /demos/), the system's
// Chromium and Firefox, one run of the page, and waits on the game's progress.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

// "--name value" pairs; every name in `required` must be there.
export function parseArgs(argv, defaults, required) {
  const opts = { ...defaults };
  for (let i = 0; i < argv.length; i += 2) opts[argv[i].replace(/^--/, '')] = argv[i + 1];
  for (const need of required) {
    if (!opts[need]) {
      console.error(`--${need} is missing`);
      process.exit(2);
    }
  }
  return opts;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.data': 'application/octet-stream', '.gz': 'application/gzip',
  '.webmanifest': 'application/manifest+json' };

// Resolves to { server, base, served } once listening on a free port;
// `extra`, when given, is served at /extra/. `served` lists every file sent
// ({ path, bytes }), as a plain static server sends it (no compression). As
// such a server does, it names each file's version (ETag, Last-Modified) and
// answers a request for the version the browser holds with 304 and no bytes
// (the service worker's check of the files it keeps costs no download).
export async function startServer(web, demos, extra = null) {
  const served = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    const [root, rel] = url.pathname.startsWith('/demos/') ? [demos, url.pathname.slice(7)]
      : extra && url.pathname.startsWith('/extra/') ? [extra, url.pathname.slice(7)]
        : [web, url.pathname.slice(1) || 'index.html'];
    const file = path.join(root, path.normalize(decodeURIComponent(rel)));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const stat = fs.statSync(file);
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache', ETag: etag, 'Last-Modified': stat.mtime.toUTCString() };
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    res.writeHead(200, headers);
    served.push({ path: url.pathname, bytes: stat.size });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, base: `http://127.0.0.1:${server.address().port}/`, served };
}

// Debian's firefox-esr, driven over WebDriver BiDi.
export function launchFirefox(firefox, profile) {
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: firefox,
    headless: true,
    userDataDir: profile,
    extraPrefsFirefox: {
      // No pause for a page that is not in front, no sound device needed.
      'dom.min_background_timeout_value': 4,
      'media.autoplay.default': 0,
      'media.autoplay.blocking_policy': 0,
    },
  });
}

export function launchBrowser(chromium, profile) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows'],
  });
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// How long a wait goes on with no sign of the game's progress before it
// fails: a loaded machine plays slowly, a stuck game not at all.
export const STALL_MS = Number(process.env.TM_STALL_SECONDS || 60) * 1000;

// A cheap fingerprint of what the canvas shows (and the title): a change is
// progress even where the trace has none (a screen waiting for a key, the
// options screen).
export async function pictureOf(page) {
  try {
    return await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const g = c && c.width && c.getContext('2d');
      let h = 0;
      if (g) {
        const d = g.getImageData(0, 0, c.width, c.height).data;
        for (let i = 0; i < d.length; i += 4) h = (Math.imul(h, 31) + d[i] + d[i + 1] * 7 + d[i + 2] * 13) | 0;
      }
      return `${document.title}|${c && c.width}x${c && c.height}|${h}`;
    });
  } catch {
    return null;  // the page is busy or gone: no sign either way
  }
}

// Waits until `done()` holds, checking every 100 ms. Fails with `what` only
// when neither the trace (`trace`, an array that grows) nor the picture has
// changed for STALL_MS. `picture: false` follows the trace alone: reading the
// canvas back costs the page's main thread over 10 ms at large canvas sizes,
// which a check timing the passes must not add.
export async function waitFor(page, trace, what, done, { picture: watchPicture = true } = {}) {
  const look = watchPicture ? () => pictureOf(page) : async () => null;
  let lastLines = trace.length, lastPicture = await look(), since = Date.now();
  for (;;) {
    if (await done()) return;
    await sleep(100);
    const picture = await look();
    if (trace.length !== lastLines || (picture !== null && picture !== lastPicture)) {
      lastLines = trace.length;
      lastPicture = picture === null ? lastPicture : picture;
      since = Date.now();
    } else if (Date.now() - since > STALL_MS) {
      throw new Error(`waited in vain for ${what}: no new pass${watchPicture ? ' and no new picture' : ''} for ${STALL_MS / 1000} s ` +
        `(${trace.length} passes)`);
    }
  }
}

// The game up: its window and then its sound open.
export async function waitForGame(page, trace) {
  await waitFor(page, trace, 'the game to start', async () =>
    page.evaluate('!!(window.Module && Module.SDL2 && Module.SDL2.audio)'));
}

// The run's end (window.tidemarrowExit), waited on the game's progress
// (`options` as waitFor's).
export async function waitForExit(page, trace, options = {}) {
  await waitFor(page, trace, 'the run\'s end', async () => (await page.evaluate('window.tidemarrowExit')) !== undefined,
    options);
  return page.evaluate('window.tidemarrowExit');
}

// The number of a trace line's pass.
export const passOf = (line) => Number(line.slice(9, line.indexOf(',')));

// Holds `key` down until `done()` holds (the game has read it: its effect is
// in the trace or on the canvas), then lets it go.
export async function holdUntil(page, trace, key, what, done) {
  await page.keyboard.down(key);
  try {
    await waitFor(page, trace, what, done);
  } finally {
    await page.keyboard.up(key);
  }
}

// Opens base + query, starts the game with a click on the overlay and waits
// for the run's end (window.tidemarrowExit). Page errors, console errors and
// failed requests go into `problems`. Returns the trace lines, the exit code
// and the page (closed unless keepOpen). `onTrace(line, page)` sees each line.
// With `live`, returns as soon as the game is up (its window and sound
// open): the trace keeps growing and the page is the caller's to close. `beforeLoad(page)` runs
// before the page is opened (e.g. to add a script that runs before the
// page's own).
export async function runPage(browser, base, query, problems,
  { keepOpen = false, onTrace = null, viewport = { width: 800, height: 600 }, live = false,
    beforeLoad = null, page: reuse = null, startWith = null } = {}) {
  const page = reuse || await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  if (beforeLoad) await beforeLoad(page);
  const trace = [];
  page.on('console', (m) => {
    const text = m.text();
    if (m.type() === 'log' && text.startsWith('{"frame"')) {
      trace.push(text);
      if (onTrace) onTrace(text, page);
    } else if (m.type() === 'error') {
      problems.push(`${query}: console error: ${text}`);
    }
  });
  page.on('pageerror', (e) => problems.push(`${query}: page error: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`${query}: request failed: ${r.url()}`));
  page.on('response', (r) => {
    if (r.status() >= 400) problems.push(`${query}: ${r.status()} for ${r.url()}`);
  });
  // A page that navigates by itself (a reload, a form sent) loses its run:
  // every navigation but the test's own (page.tmNavigating) is a problem.
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame() && !page.tmNavigating) problems.push(`${query}: the page navigated by itself to ${frame.url()}`);
  });
  page.tmNavigating = true;
  await page.goto(base + query, { waitUntil: 'load' });
  page.tmNavigating = false;
  if (startWith) await startWith(page);
  else await page.click('#start');
  if (live) {
    // A key that goes down before the game has its window is lost (SDL
    // starts with every key up): a live run is handed over once the game
    // has opened its window and then its sound.
    await waitForGame(page, trace);
    return { trace, code: undefined, page };
  }
  const code = await waitForExit(page, trace);
  if (!keepOpen) await page.close();
  return { trace, code, page };
}

// A committed demo replayed in the page: its trace against the one the native
// build expects (DEMOS/NAME.expected.jsonl.gz), byte for byte, and exit 0.
export async function replayDemo(run, demos, file, tag = '') {
  const name = path.basename(file, '.demo');
  const expected = zlib.gunzipSync(fs.readFileSync(path.join(demos, `${name}.expected.jsonl.gz`))).toString();
  const { trace, code } = await run(`?replay=demos/${file}&trace=1`);
  const got = trace.map((l) => l + '\n').join('');
  const lines = [];
  if (got !== expected) {
    const e = expected.split('\n'), g = got.split('\n');
    let i = 0;
    while (i < e.length && e[i] === g[i]) i++;
    lines.push(`  ${name}: first difference at pass ${i + 1} (${g.length - 1} passes, ${e.length - 1} expected)`);
    lines.push(`  expected: ${(e[i] || '').slice(0, 300)}\n  got:      ${(g[i] || '').slice(0, 300)}`);
  }
  return { lines, ok: got === expected && code === 0, what: `demo ${name}${tag}: ${trace.length} passes, exit ${code}` };
}
