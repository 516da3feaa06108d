// What the web build's browser tests and measurements share: a static server
// on 127.0.0.1 (the page's folder at /, the demos at /demos/), the system's
// Chromium, and one run of the page.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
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
  '.png': 'image/png', '.data': 'application/octet-stream', '.gz': 'application/gzip' };

// Resolves to { server, base, served } once listening on a free port;
// `extra`, when given, is served at /extra/. `served` lists every file sent
// ({ path, bytes }), as a plain static server sends it (no compression).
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
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    served.push({ path: url.pathname, bytes: fs.statSync(file).size });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, base: `http://127.0.0.1:${server.address().port}/`, served };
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

// Opens base + query, starts the game with a click on the overlay and waits
// for the run's end (window.tidemarrowExit). Page errors, console errors and
// failed requests go into `problems`. Returns the trace lines, the exit code
// and the page (closed unless keepOpen). `onTrace(line, page)` sees each line.
// With `live`, returns as soon as the game is started: the trace keeps
// growing and the page is the caller's to close. `beforeLoad(page)` runs
// before the page is opened (e.g. to add a script that runs before the
// page's own).
export async function runPage(browser, base, query, problems,
  { timeoutMs = 180000, keepOpen = false, onTrace = null, viewport = { width: 800, height: 600 }, live = false,
    beforeLoad = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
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
  await page.goto(base + query, { waitUntil: 'load' });
  await page.click('#start');
  if (live) return { trace, code: undefined, page };
  await page.waitForFunction('window.tidemarrowExit !== undefined', { timeout: timeoutMs, polling: 100 });
  const code = await page.evaluate('window.tidemarrowExit');
  if (!keepOpen) await page.close();
  return { trace, code, page };
}
