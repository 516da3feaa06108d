// The web build in a real Chromium (the system's, driven by puppeteer-core),
// loading the page from a static server on 127.0.0.1:
//  - every committed demo replays to exactly the trace the native build
//    expects (demos/NAME.expected.jsonl.gz);
//  - with a seed and a key script, the canvas after pass N equals the native
//    build's --screenshot of pass N, pixel for pixel;
//  - the picture fills the largest 4:3 rectangle of the page, sharp, at
//    1366x768, 1920x1080 and 844x390 at 3 device pixels a pixel, and after a
//    resize (display.mjs); a live level passes every 33 ms of the game
//    clock, a replay keeps to its demo's clock (pacing.mjs);
//  - a game played to the high-score table leaves a table that a reload of
//    the page reads back, the one the native build writes for that game
//    (scores.mjs);
//  - the touch controls on a phone held sideways (touch.mjs); the options
//    screen rebinds fire, kept across a reload (options.mjs); the manifest,
//    and play offline from the service worker's copy (offline.mjs), a new
//    build taking over from the old whole (update.mjs); the
//    demos, touch controls and options screen in Firefox (firefox.mjs);
//  - during a replay, P pauses and resumes, a hidden tab pauses, sound runs
//    after the start click, the fullscreen button and F11 switch fullscreen;
//  - no page error, no console error and no failed request on the way.
//
//   node run.mjs --web BUILD_WEB --native NATIVE_BUILD --demos DEMOS_DIR
//                [--chromium PATH] [--firefox PATH]
//                [--only demos|canvas|display|pacing|scores|page|gamepad|touch|options|offline|update|firefox]
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { displayCases } from './display.mjs';
import { launchBrowser, parseArgs, replayDemo, runPage, startServer } from './lib.mjs';
import { pacingCases } from './pacing.mjs';
import { firefoxCase } from './firefox.mjs';
import { offlineCase } from './offline.mjs';
import { optionsCase } from './options.mjs';
import { updateCase } from './update.mjs';
import { scoresCase } from './scores.mjs';
import { touchCase } from './touch.mjs';

const opts = parseArgs(process.argv.slice(2), { chromium: '/usr/bin/chromium', firefox: '/usr/bin/firefox-esr' },
  ['web', 'native', 'demos']);
const web = path.resolve(opts.web), native = path.resolve(opts.native), demos = path.resolve(opts.demos);
const game = path.join(native, 'tidemarrow');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tm-web-'));

const { server, base } = await startServer(web, demos, work);
const browser = await launchBrowser(opts.chromium, path.join(work, 'profile'));
const problems = [];  // page errors, console errors, failed requests: all fail the run
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}
const run = (query, options) => runPage(browser, base, query, problems, options);

const only = opts.only;

// --- Demos: the trace byte for byte, and the canvas -----------------------------
// Each page plays in the browser's real time and the machine mostly waits on
// it: the demos and the canvas runs go on side by side, each in its own page,
// and their results are told in the order they were always told. A replay's
// trace and a scripted run's passes do not depend on how fast the page runs
// (the keys are tied to passes); the checks below that time the page (the
// high-score game, the page's controls) still run one page at a time.
const demoCheck = (file) => replayDemo(run, demos, file);

// The seed of a key script ("# seed: N").
function seedOf(script) {
  const m = fs.readFileSync(script, 'utf8').match(/^# seed: *(\d+)/m);
  return m ? m[1] : '1';
}

// The native build, headless, in a fresh folder holding its data.
function nativeRun(args) {
  const dir = fs.mkdtempSync(path.join(work, 'native-'));
  for (const d of ['graphics', 'sounds', 'fonts']) fs.symlinkSync(path.join(native, d), path.join(dir, d));
  const r = spawnSync(game, ['--headless', ...args], { cwd: dir, encoding: 'utf8' });
  return { dir, code: r.status, stderr: r.stderr };
}

// The canvas after pass n against the native --screenshot of pass n. The
// native pictures are taken before any page starts (the native runs block).
const canvasScriptName = 'win_level_1.script';
const canvasSeed = seedOf(path.join(demos, canvasScriptName));
function nativeShot(n) {
  const shot = path.join(work, `shot-${n}.png`);
  const nat = nativeRun(['--seed', canvasSeed, '--script', path.join(demos, canvasScriptName),
    '--screenshot', `${n}:${shot}`, '--max-frames', String(n)]);
  const expected = execFileSync('convert', [shot, '-depth', '8', 'rgba:-'], { maxBuffer: 1 << 24 });
  return { nat, expected };
}
async function canvasCheck(n, { nat, expected }) {
  // A window whose picture area is 640 x 480 (the bar of 2em below it): the
  // canvas shows the frame at 1x.
  const { code, page } = await run(`?seed=${canvasSeed}&script=demos/${canvasScriptName}&max-frames=${n}`,
    { keepOpen: true, viewport: { width: 640, height: 508 } });
  const got = Buffer.from(await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  }));
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  await page.close();
  let differing = 0;
  if (got.length === expected.length) {
    for (let i = 0; i < got.length; i += 4) {
      if (got[i] !== expected[i] || got[i + 1] !== expected[i + 1] || got[i + 2] !== expected[i + 2]) differing++;
    }
  }
  return { lines: [],
    ok: size[0] === 640 && size[1] === 480 && got.length === expected.length && differing === 0 && code === nat.code,
    what: `canvas after pass ${n} (seed ${canvasSeed}): ${size.join('x')}, ${differing} pixels differ, exit ${code} (native ${nat.code})` };
}

{
  // The story, level 1 under way, and late in the level.
  const shots = !only || only === 'canvas' ? [2, 60, 300].map((n) => [n, nativeShot(n)]) : [];
  const jobs = [];
  if (!only || only === 'demos') {
    for (const file of fs.readdirSync(demos).filter((f) => f.endsWith('.demo')).sort()) jobs.push(demoCheck(file));
  }
  if (shots.length) {
    jobs.push((async () => {
      const results = [];
      for (const [n, shot] of shots) results.push(await canvasCheck(n, shot));
      return results;
    })());
  }
  for (const result of (await Promise.all(jobs)).flat()) {
    for (const line of result.lines) console.log(line);
    check(result.ok, result.what);
  }
}

// The cases in modules of their own; one that stops (a wait in vain) fails
// with its reason, and the others still run.
const cases = { run, demos, work, web, native, nativeRun, check, seedOf, browser, base, problems, opts };
async function runCase(name, body) {
  if (only && only !== name) return;
  try {
    await body();
  } catch (e) {
    check(false, `${name}: ${e.message}`);
  }
}

// --- The picture's size and sharpness (display.mjs), the pacing (pacing.mjs) ------
await runCase('display', () => displayCases({ run, check, nativeShot, seed: canvasSeed, script: canvasScriptName }));
await runCase('pacing', () => pacingCases({ run, check, demos }));

// --- The high-score table across a reload (scores.mjs) ---------------------------
await runCase('scores', () => scoresCase(cases));

// --- The touch controls on a phone (touch.mjs) -------------------------------------
await runCase('touch', () => touchCase({ ...cases, engine: 'chromium' }));

// --- The options screen, in a profile of its own (options.mjs) ----------------------
await runCase('options', async () => {
  const context = await browser.createBrowserContext();
  const own = async (query, options = {}) => run(query, { ...options, page: await context.newPage() });
  try {
    await optionsCase({ ...cases, run: own, engine: 'chromium' });
  } finally {
    await context.close();
  }
});

// --- The page's controls during a replay ---------------------------------------
// P pauses and resumes; sound runs after the start click; the fullscreen
// button and F11 switch fullscreen on and off. A pause shows in the title and
// holds the passes (no trace line while paused).
if (!only || only === 'page') {
  const { trace, page } = await run('?replay=demos/win_level_1.demo&trace=1', { live: true });
  const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
  const passesAfter = async (n) => {
    for (let i = 0; i < 600 && trace.length < n; i++) await sleep(100);
    return trace.length;
  };
  // Over a second and a half: did passes go on, and the title.
  const watch = async () => {
    const before = trace.length;
    await sleep(1500);
    return { moved: trace.length - before, title: await page.title() };
  };
  const state = async () => page.evaluate(() => ({
    audio: window.Module && Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none',
    fullscreen: document.fullscreenElement !== null,
  }));
  await passesAfter(30);
  const started = await state();
  const playing = await watch();
  await page.keyboard.press('KeyP');
  await sleep(300);
  const paused = await watch();
  await page.keyboard.press('KeyP');
  await sleep(300);
  const resumed = await watch();
  check(playing.moved > 10 && playing.title === 'Tidemarrow' && paused.moved <= 1 &&
    paused.title === 'Tidemarrow (paused)' && resumed.moved > 10 && resumed.title === 'Tidemarrow',
  `P: ${playing.moved} passes playing, ${paused.moved} paused ("${paused.title}"), ${resumed.moved} resumed`);
  check(started.audio === 'running', `sound after the start click: AudioContext ${started.audio}`);

  await page.click('#full');
  await sleep(500);
  const byButton = (await state()).fullscreen;
  await page.keyboard.press('F11');
  await sleep(500);
  const byKey = (await state()).fullscreen;
  check(byButton && !byKey, `fullscreen: ${byButton} after the button, ${byKey} after F11`);
  await page.close();
}

// --- A hidden tab pauses a game being played --------------------------------------
// (A replay or a scripted run plays on whatever the focus does.) The pause
// shows in the title, as the P check above ties it to held passes.
if (!only || only === 'page') {
  const { trace, page } = await run('?seed=7&trace=1', { live: true });
  const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
  const watch = async () => {
    const before = trace.length;
    await sleep(1500);
    return { moved: trace.length - before, title: await page.title() };
  };
  // The story waits for SPACE: no passes yet, the title tells the pause.
  for (let i = 0; i < 100 && !(await page.evaluate('!!(window.Module && Module.SDL2)')); i++) await sleep(100);
  const playing = await watch();
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await sleep(300);
  const hidden = await watch();
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { value: false, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await sleep(300);
  const shown = await watch();
  check(playing.title === 'Tidemarrow' && hidden.title === 'Tidemarrow (paused)' && shown.title === 'Tidemarrow',
    `hidden tab: "${playing.title}" before, "${hidden.title}" while hidden, "${shown.title}" once shown`);
  await page.close();
}

// --- A gamepad ------------------------------------------------------------------
// The browser's gamepad interface with a pad made up by the test (no device is
// plugged into the machine). It connects while the story waits, as a pad
// plugged in during play does; then START leaves the story (SPACE), the left
// stick sails (Z), A fires (UP) and BACK quits (Escape). SDL gives a pad in
// the browser's standard layout its own mapping.
if (!only || only === 'gamepad') {
  const fakePad = () => {
    const pad = {
      id: 'Test pad (STANDARD GAMEPAD)', index: 0, mapping: 'standard', connected: true, timestamp: 1,
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    // As browsers do, the pad shows only once it has connected.
    let connected = false;
    navigator.getGamepads = () => [connected ? pad : null, null, null, null];
    window.tmTestPad = {
      connect() {
        connected = true;
        window.dispatchEvent(Object.assign(new Event('gamepadconnected'), { gamepad: pad }));
      },
      button(b, down) {
        pad.buttons[b] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp++;
      },
      axis(a, value) {
        pad.axes[a] = value;
        pad.timestamp++;
      },
    };
  };
  const { trace, page } = await run('?seed=7&trace=1', { live: true, beforeLoad: (p) => p.evaluateOnNewDocument(fakePad) });
  const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
  const pad = (what, ...args) => page.evaluate((w, a) => window.tmTestPad[w](...a), what, args);
  const last = () => JSON.parse(trace[trace.length - 1]);
  const hold = async (button, ms) => {
    await pad('button', button, true);
    await sleep(ms);
    await pad('button', button, false);
  };
  for (let i = 0; i < 100 && !(await page.evaluate('!!(window.Module && Module.SDL2)')); i++) await sleep(100);
  await sleep(500);
  await pad('connect');
  await sleep(500);
  // START until the passes begin (the story has a page or two).
  for (let i = 0; i < 20 && trace.length === 0; i++) {
    await hold(9, 200);
    await sleep(600);
  }
  const started = trace.length > 0;
  await sleep(1000);
  const x0 = started ? last().ship.x : 0;
  await pad('axis', 0, -1);
  await sleep(1000);
  await pad('axis', 0, 0);
  const x1 = started ? last().ship.x : 0;
  const from = trace.length;
  await hold(0, 300);
  await sleep(300);
  const fired = trace.slice(from).some((l) => JSON.parse(l).shells.some((s) => s.live));
  await hold(8, 300);
  for (let i = 0; i < 100 && (await page.evaluate('window.tidemarrowExit')) === undefined; i++) await sleep(100);
  const code = await page.evaluate('window.tidemarrowExit');
  check(started && x1 < x0 && fired && code === 0,
    `gamepad: START ${started ? 'left the story' : 'did nothing'}, the stick sailed from x ${x0} to ${x1}, ` +
    `A ${fired ? 'fired' : 'fired nothing'}, BACK quit with exit ${code}`);
  await page.close();
}

// --- Installable and offline, on a server of its own (offline.mjs) -------------------
await runCase('offline', () => offlineCase(cases));
await runCase('update', () => updateCase(cases));

// --- Firefox: the demos, the touch controls, the options screen (firefox.mjs) -------
await runCase('firefox', () => firefoxCase(cases));

for (const p of problems) console.log(`  ${p}`);
check(problems.length === 0, `no page error, console error or failed request (${problems.length})`);
await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
console.log(failures ? `web tests: ${failures} failed` : 'web tests: all passed');
process.exit(failures ? 1 : 0);
