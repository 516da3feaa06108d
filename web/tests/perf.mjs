// The web build's costs, measured side by side with the native build in one
// run on this machine, written as a Markdown section (for docs/PERFORMANCE.md):
//  - CPU time per busy level pass: a demo's level 1 between passes FROM and TO,
//    in three places, all as CPU time (user + system, so a busy machine's
//    waits are not counted), all writing the trace (the page's marks):
//      the page: the main thread of the page's renderer process (the game,
//        SDL's canvas update and the page's own scripts), from /proc;
//      the native build in its window under Xvfb (the game and presenting
//        every frame through SDL and X11), the whole process: a window at
//        scale 1 (640x480), and one of the page's canvas box's device size
//        with the fit scaling (the page's own work: the whole factor, then
//        smooth down to the box);
//      the native build headless (the game alone, nothing presented);
//    each native figure is the difference of a run stopped after pass TO and
//    one stopped after pass FROM (median of several);
//  - Chromium's CPU share while playing: every Chromium process's CPU time
//    (from /proc) against the wall clock, with the page's viewport VIEWPORT
//    (default 1280x800), as a player plays (more runs of the demo without
//    the trace, over the same stretch of time after the start), and over
//    the marked passes of the traced run; as a player plays also with a
//    viewport SMALL (default 840x480) whose canvas box is the game's own
//    640x480, beside the native window at scale 1 and the plain floor;
//  - the floor of that share: web/tests/floor.html, a page that only shows
//    a prepared 640x480 frame every 33 ms and plays sound, as long: at
//    640x480, scaled to the game's canvas box as the game's page scales
//    it (the whole factor by a nearest drawImage, the compositor's smooth
//    step down to the box), and at 640x480 using the gamepad API as the
//    game's page does;
//  - the player's runs and the floors ROUNDS times in turn (default 3),
//    each figure the median;
//  - the download: the bytes the page fetched from a plain static server (no
//    compression) to start, and the build folder's files.
//
//   node perf.mjs --web BUILD_WEB --native NATIVE_BUILD --demos DEMOS_DIR
//                 [--demo win_level_1] [--from 100] [--to 450] [--runs 3]
//                 [--viewport 1280x800] [--small 840x480] [--rounds 3] [--out FILE.md]
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, parseArgs, runPage, startServer } from './lib.mjs';

const opts = parseArgs(process.argv.slice(2),
  { chromium: '/usr/bin/chromium', demo: 'win_level_1', from: '100', to: '450', runs: '3',
    viewport: '1280x800', small: '840x480', rounds: '3' },
  ['web', 'native', 'demos']);
const web = path.resolve(opts.web), native = path.resolve(opts.native), demos = path.resolve(opts.demos);
const from = Number(opts.from), to = Number(opts.to);
const [vw, vh] = opts.viewport.split('x').map(Number);
const demo = path.join(demos, `${opts.demo}.demo`);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tm-web-perf-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const clk = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;

// User + system CPU seconds of a /proc stat line.
function statCpu(file) {
  const s = fs.readFileSync(file, 'utf8');
  const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
  return (Number(f[11]) + Number(f[12])) / clk;
}

// --- Native: CPU seconds of a replay stopped after pass N ----------------------
// `display` null: headless; else the window on that X display: at scale 1
// (640 x 480), or, with `size` ([w, h]), resized to that size as soon as it
// shows (the page's box: the window's fit scaling then does what the page
// does, nearest neighbour to the whole factor and smooth down to the box).
// The resize is xdotool's, outside the timed process; the game's first
// passes (the story) are long over by pass FROM.
async function nativeCpu(frames, display, size = null) {
  const dir = fs.mkdtempSync(path.join(work, 'native-'));
  for (const d of ['graphics', 'sounds', 'fonts']) fs.symlinkSync(path.join(native, d), path.join(dir, d));
  // The trace is written as in the page (which needs it to mark the passes).
  const args = ['--replay', demo, '--max-frames', String(frames), '--no-config', '--trace', path.join(dir, 'trace.jsonl')];
  if (display) args.push('--scale', '1', ...(size ? ['--scaling', 'fit'] : []));
  else args.unshift('--headless');
  const env = display ? { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: 'dummy' } : process.env;
  const resize = size ? spawn('xdotool', ['search', '--sync', '--name', '^Tidemarrow$', 'windowsize', String(size[0]),
    String(size[1]), 'windowmove', '0', '0'], { env, stdio: 'ignore' }) : null;
  const r = spawnSync('bash', ['-c', 'TIMEFORMAT="%3U %3S"; time "$@" >/dev/null 2>&1', 'cpu',
    path.join(native, 'tidemarrow'), ...args], { cwd: dir, encoding: 'utf8', env });
  if (resize) {
    // It has found the window and resized it (exit 0), or never did.
    const done = new Promise((ok) => resize.on('exit', (code) => ok(code)));
    const code = await Promise.race([done, new Promise((ok) => setTimeout(() => ok('timeout'), 1000))]);
    if (code !== 0) {
      resize.kill();
      throw new Error(`the native window was not resized to ${size.join('x')} (xdotool: ${code})`);
    }
  }
  const m = r.stderr.trim().split('\n').pop().match(/^([\d.]+) ([\d.]+)$/);
  if (!m || r.status !== 0) throw new Error(`native run failed (${r.status}): ${r.stderr}`);
  return Number(m[1]) + Number(m[2]);
}
async function nativePerPass(display, size = null) {
  const runs = [];
  for (let i = 0; i < Number(opts.runs); i++) {
    runs.push((await nativeCpu(to, display, size) - await nativeCpu(from, display, size)) / (to - from) * 1000);
  }
  return median(runs);
}

// An X server for the native window.
async function startXvfb() {
  let n = 90 + Math.floor(Math.random() * 100);
  while (fs.existsSync(`/tmp/.X11-unix/X${n}`) || fs.existsSync(`/tmp/.X${n}-lock`)) n++;
  // -noreset: a server resetting as its last client leaves drops a client
  // connecting just then (the next run's window).
  const proc = spawn('Xvfb', [`:${n}`, '-screen', '0', `${vw}x${vh}x24`, '-nolisten', 'tcp', '-noreset'],
    { stdio: 'ignore' });
  for (let i = 0; i < 100 && !fs.existsSync(`/tmp/.X11-unix/X${n}`); i++) {
    await new Promise((ok) => setTimeout(ok, 100));
  }
  return { proc, display: `:${n}` };
}

// --- The page ---------------------------------------------------------------
// CPU seconds of a process and all its descendants, and of the main thread of
// each renderer process among them.
function chromiumCpu(root) {
  const procs = new Map();
  for (const p of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const s = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const ppid = Number(s.slice(s.lastIndexOf(')') + 2).split(' ')[1]);
      procs.set(Number(p), { ppid, cpu: statCpu(`/proc/${p}/stat`) });
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  const renderers = {}, byType = {};
  const todo = [root];
  while (todo.length) {
    const pid = todo.pop();
    const cpu = procs.get(pid)?.cpu || 0;
    total += cpu;
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const type = (cmd.match(/--type=([a-z-]+)/) || [0, 'browser'])[1] +
        ((cmd.match(/--utility-sub-type=([\w.]+)/) || [0, ''])[1] ? ` ${cmd.match(/--utility-sub-type=([\w.]+)/)[1]}` : '');
      byType[type] = (byType[type] || 0) + cpu;
      if (type === 'renderer') renderers[pid] = statCpu(`/proc/${pid}/task/${pid}/stat`);
    } catch { /* gone meanwhile */ }
    for (const [p, s] of procs) if (s.ppid === pid) todo.push(p);
  }
  return { total, renderers, byType };
}
// Between two readings of chromiumCpu: the CPU seconds of the main thread of
// the renderer that worked most (the page's), and each process type's share
// of a core over `wall` seconds.
function busiestMain(a, b) {
  let most = 0;
  for (const [pid, cpu] of Object.entries(b.renderers)) {
    if (pid in a.renderers) most = Math.max(most, cpu - a.renderers[pid]);
  }
  return most;
}
function sharesByType(a, b, wall) {
  return Object.keys(b.byType).sort().map((t) =>
    `${t} ${((b.byType[t] - (a.byType[t] || 0)) / wall * 100).toFixed(1)} %`).join(', ');
}

const { server, base, served } = await startServer(web, demos, path.dirname(new URL(import.meta.url).pathname));
const browser = await launchBrowser(opts.chromium, path.join(work, 'profile'));
const browserPid = browser.process().pid;
const problems = [];
const marks = {};
let cdp = null;
async function mark(name) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const task = metrics.find((m) => m.name === 'TaskDuration').value;
  marks[name] = { task, ...chromiumCpu(browserPid), wall: performance.now() / 1000 };
}
const pending = [];
const seen = {};
let box = null;
{
  const { page } = await runPage(browser, base, `?replay=demos/${opts.demo}.demo&trace=1`, problems, {
    viewport: { width: vw, height: vh }, live: true,
    onTrace: (line, page) => {
      const frame = Number(line.slice(9, line.indexOf(',')));
      if (frame === from || frame === to) {
        const name = frame === from ? 'from' : 'to';
        seen[name] = performance.now();
        pending.push((async () => {
          if (!cdp) {
            cdp = await page.createCDPSession();
            await cdp.send('Performance.enable');
          }
          await mark(name);
        })());
      }
    },
  });
  seen.start = performance.now();
  // The canvas's box in device pixels: the size of the native window's
  // second row.
  box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect(), ratio = window.devicePixelRatio || 1;
    return [Math.round(r.width * ratio), Math.round(r.height * ratio)];
  });
  await page.waitForFunction('window.tidemarrowExit !== undefined', { timeout: 180000, polling: 100 });
  await page.close();
}
await Promise.all(pending);
if (!marks.from || !marks.to) throw new Error('the page never reached the measured passes');
// What the page fetched to start (the demo is the measurement's own).
const fetched = served.filter((f) => !f.path.startsWith('/demos/'));

// As a player plays: no trace (so nothing goes to the console) and no
// metrics session. The same demo replays on the same clock, so the same
// stretch of wall-clock time after the start covers the same passes. With
// the page's viewport, and with one whose canvas box is the game's own
// 640 x 480 (SMALL), where the page hands the canvas the frame as it is
// (no widening, no smooth step): the window at scale 1 and the plain floor
// do the same.
async function playerRun(width, height) {
  const since = (name) => seen[name] - seen.start;
  const { page } = await runPage(browser, base, `?replay=demos/${opts.demo}.demo`, problems, {
    viewport: { width, height }, live: true,
  });
  const startAt = performance.now();
  const at = async (ms) => {
    const wait = startAt + ms - performance.now();
    if (wait > 0) await new Promise((ok) => setTimeout(ok, wait));
    return { ...chromiumCpu(browserPid), wall: performance.now() / 1000 };
  };
  const run = {};
  run.box = await page.evaluate(() => Module.tmCanvasSize.join('x'));
  run.from = await at(since('from'));
  run.to = await at(since('to'));
  await page.waitForFunction('window.tidemarrowExit !== undefined', { timeout: 180000, polling: 500 });
  await page.close();
  return run;
}
const [sw, sh] = opts.small.split('x').map(Number);

// The floor: what showing a 640 x 480 frame every 33 ms and playing sound
// costs in this browser at all (floor.html: no game, frames prepared
// beforehand), over a stretch as long.
// `query`: '' (640x480), '?box=WxH' or '?pads=1'. Its share of a core, and
// its renderer's main thread per frame (of 33 ms).
async function floorOf(query) {
  // Not through runPage: that waits for the game's window and sound, and
  // this page has no game.
  const page = await browser.newPage();
  await page.setViewport({ width: vw, height: vh });
  page.on('pageerror', (e) => problems.push(`floor.html${query}: page error: ${e.message}`));
  await page.goto(base + 'extra/floor.html' + query, { waitUntil: 'load' });
  await page.click('#start');
  await new Promise((ok) => setTimeout(ok, 2000));
  const from = { ...chromiumCpu(browserPid), wall: performance.now() / 1000 };
  await new Promise((ok) => setTimeout(ok, (seen.to - seen.from)));
  const to = { ...chromiumCpu(browserPid), wall: performance.now() / 1000 };
  await page.close();
  const wall = to.wall - from.wall;
  return { share: (to.total - from.total) / wall * 100, mainMs: busiestMain(from, to) / (wall / 0.033) * 1000 };
}
// ROUNDS rounds of the player's runs and the floors in turn (the machine's
// pace wanders by a fifth or more from one stretch of seconds to the next):
// each figure below is its median over the rounds.
const rounds = { player: [], small: [], floor: [], boxFloor: [], padFloor: [] };
for (let r = 0; r < Number(opts.rounds); r++) {
  rounds.player.push(await playerRun(vw, vh));
  const small = await playerRun(sw, sh);
  if (small.box !== '640x480') throw new Error(`viewport ${opts.small} gives the canvas a ${small.box} box, not 640x480`);
  rounds.small.push(small);
  rounds.floor.push(await floorOf(''));
  rounds.boxFloor.push(await floorOf(`?box=${box.join('x')}`));
  rounds.padFloor.push(await floorOf('?pads=1'));
}
await browser.close();
const floorShares = (runs) => runs.map((f) => f.share);
const floorShare = median(floorShares(rounds.floor)), boxFloorShare = median(floorShares(rounds.boxFloor));
const padFloorShare = median(floorShares(rounds.padFloor));
const floorMainMs = median(rounds.floor.map((f) => f.mainMs)), boxFloorMainMs = median(rounds.boxFloor.map((f) => f.mainMs));
server.close();
// The first mark also enables the metrics: the span starts at it either way.
const pageTaskMs = (marks.to.task - marks.from.task) / (to - from) * 1000;
// The page's renderer: the one whose main thread worked most over the span.
const pageMs = busiestMain(marks.from, marks.to) / (to - from) * 1000;
const wall = marks.to.wall - marks.from.wall;
const share = (marks.to.total - marks.from.total) / wall * 100;
const shares = sharesByType(marks.from, marks.to, wall);
// A player's run: the page's main thread per pass, Chromium's share and its
// split by process type.
function playerFigures(run) {
  const wall = run.to.wall - run.from.wall;
  return {
    mainMs: busiestMain(run.from, run.to) / (to - from) * 1000,
    share: (run.to.total - run.from.total) / wall * 100,
    shares: sharesByType(run.from, run.to, wall),
  };
}
// The medians over the rounds (the split by process type: the round whose
// share is the median).
function medianFigures(runs) {
  const figures = runs.map(playerFigures);
  const byShare = [...figures].sort((a, b) => a.share - b.share);
  return { mainMs: median(figures.map((f) => f.mainMs)), share: median(figures.map((f) => f.share)),
    shares: byShare[Math.floor(byShare.length / 2)].shares };
}
const { mainMs: playerPageMs, share: playerShare, shares: playerShares } = medianFigures(rounds.player);
const smallFigures = medianFigures(rounds.small);
const spread = (xs) => `${Math.min(...xs).toFixed(1)} to ${Math.max(...xs).toFixed(1)}`;
const fetchedBytes = fetched.reduce((a, f) => a + f.bytes, 0);

// --- The native build, both ways, after the page (same conditions) -----------
const headlessMs = await nativePerPass(null);
const xvfb = await startXvfb();
let windowMs, boxMs;
try {
  windowMs = await nativePerPass(xvfb.display);
  boxMs = await nativePerPass(xvfb.display, box);
} finally {
  xvfb.proc.kill();
}

// --- The download -----------------------------------------------------------
const files = fs.readdirSync(web).filter((f) => fs.statSync(path.join(web, f)).isFile()).sort();
let folder = 0;
const rows = files.map((f) => {
  const data = fs.readFileSync(path.join(web, f));
  folder += data.length;
  const got = fetched.filter((x) => x.path === `/${f}` || (f === 'index.html' && x.path === '/')).length;
  return `| ${f} | ${data.length} | ${(zlib.gzipSync(data, { level: 9 }).length)} | ${got ? 'yes' : 'no'} |`;
});
fs.rmSync(work, { recursive: true, force: true });

const load = os.loadavg().map((x) => x.toFixed(2)).join(' ');
const chromium = spawnSync(opts.chromium, ['--version'], { encoding: 'utf8' }).stdout.trim();
const mb = (b) => (b / 1e6).toFixed(2);
const md = `Command: \`make web-perf\` (\`node web/tests/perf.mjs --web build-web --native build --demos demos\`);
${chromium}, headless, software rendering, viewport ${vw}x${vh}; load average at the end ${load}.
CPU figures are CPU time (user + system), demo ${opts.demo}, passes ${from}-${to}; per-pass figures
with the trace written in all three (the page sends each line to the console), the player's share
without it over the same stretch of the replay; native ones are medians of ${opts.runs} runs; the player's
figures and the floors are medians of ${opts.rounds} rounds taken in turn (floors' range: plain ${spread(floorShares(rounds.floor))} %,
at the box ${spread(floorShares(rounds.boxFloor))} %, with pads ${spread(floorShares(rounds.padFloor))} %).

| figure | measured | goal |
|---|---|---|
| page: CPU of the renderer's main thread per pass (game, canvas update, page scripts), at the box ${box.join('x')} | ${pageMs.toFixed(2)} ms | |
| native, window under Xvfb at scale 1 (640x480; game and presenting), CPU per pass | ${windowMs.toFixed(2)} ms | |
| native, window under Xvfb at the page's box (${box.join('x')}, fit scaling: game, scaling and presenting), CPU per pass | ${boxMs.toFixed(2)} ms | |
| native, headless (game alone), CPU per pass | ${headlessMs.toFixed(2)} ms | |
| ratio page at its box / native window at 640x480 | ${(pageMs / windowMs).toFixed(2)} | at most 1.5 |
| ratio page / native window at the page's box, ${box.join('x')} (both present every frame at that size) | ${(pageMs / boxMs).toFixed(2)} | at most 1.5 |
| ratio page / native headless | ${(pageMs / headlessMs).toFixed(1)} | |
| the page as a player plays (no trace), at the box | ${playerPageMs.toFixed(2)} ms | |
| ratio of that to the native window at the box | ${(playerPageMs / boxMs).toFixed(2)} | at most 1.5 |
| the page as a player plays at a 640x480 box (viewport ${opts.small}: the frame as it is, no widening, no smooth step) | ${smallFigures.mainMs.toFixed(2)} ms | |
| ratio of that to the native window at 640x480 | ${(smallFigures.mainMs / windowMs).toFixed(2)} | at most 1.5 |
| page: main-thread task time per pass (wall clock, includes waits for the CPU), trace on | ${pageTaskMs.toFixed(2)} ms | |
| Chromium's CPU share while playing, as a player plays (no trace; all its processes), at the box | ${playerShare.toFixed(1)} % of a core | |
| the same, by process type | ${playerShares} | |
| the floor: a page that only shows a prepared 640x480 frame every 33 ms and plays sound (web/tests/floor.html) | ${floorShare.toFixed(1)} % of a core | |
| the floor's renderer main thread per frame: plain (640x480) / at the box | ${floorMainMs.toFixed(2)} / ${boxFloorMainMs.toFixed(2)} ms | |
| ratio of the player's share at the box to the plain floor's | ${(playerShare / floorShare).toFixed(2)} | at most 1.3 |
| the floor scaled to the page's box, ${box.join('x')}, as the page scales the game's frame (floor.html?box=) | ${boxFloorShare.toFixed(1)} % of a core | |
| ratio of the player's share at the box to the floor's at the box | ${(playerShare / boxFloorShare).toFixed(2)} | at most 1.3 |
| Chromium's CPU share as a player plays at a 640x480 box | ${smallFigures.share.toFixed(1)} % of a core | |
| the same, by process type | ${smallFigures.shares} | |
| ratio of that to the plain floor's | ${(smallFigures.share / floorShare).toFixed(2)} | at most 1.3 |
| the plain floor with the gamepad API in use, as the game's page uses it (floor.html?pads=1) | ${padFloorShare.toFixed(1)} % of a core | |
| Chromium's CPU share over the same passes with the trace on (each line to the console), at the box | ${share.toFixed(1)} % of a core | |
| the same, by process type | ${shares} | |
| download: bytes the page fetched to start, served plain (no compression) | ${mb(fetchedBytes)} MB | under 8 MB |
| the build folder | ${mb(folder)} MB | |

| file | bytes | gzip -9 bytes | fetched by the page |
|---|---|---|---|
${rows.join('\n')}
${problems.length ? '\nProblems on the page: ' + problems.join('; ') + '\n' : ''}`;
if (opts.out) fs.writeFileSync(opts.out, md);
process.stdout.write(md);
