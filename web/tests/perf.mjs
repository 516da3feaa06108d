// The web build's costs, measured side by side with the native build in one
// run on this machine, written as a Markdown section (for docs/PERFORMANCE.md):
//  - CPU time per busy level pass: a demo's level 1 between passes FROM and TO,
//    inside the page (Chromium's main-thread task time, CDP Performance
//    metrics) against the native build replaying the same demo headless
//    (the process's user + system time, medians of several runs);
//  - the page's CPU share while playing: every Chromium process's CPU time
//    (from /proc) over the same stretch, against the wall clock;
//  - the download: every file of the build folder, as served plain and gzipped.
//
//   node perf.mjs --web BUILD_WEB --native NATIVE_BUILD --demos DEMOS_DIR
//                 [--demo win_level_1] [--from 100] [--to 450] [--out FILE.md]
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { launchBrowser, parseArgs, runPage, startServer } from './lib.mjs';

const opts = parseArgs(process.argv.slice(2),
  { chromium: '/usr/bin/chromium', demo: 'win_level_1', from: '100', to: '450', runs: '5' },
  ['web', 'native', 'demos']);
const web = path.resolve(opts.web), native = path.resolve(opts.native), demos = path.resolve(opts.demos);
const from = Number(opts.from), to = Number(opts.to);
const demo = path.join(demos, `${opts.demo}.demo`);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tm-web-perf-'));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// --- Native: CPU seconds of a headless replay stopped after pass N ------------
function nativeCpu(frames) {
  const dir = fs.mkdtempSync(path.join(work, 'native-'));
  for (const d of ['graphics', 'sounds', 'fonts']) fs.symlinkSync(path.join(native, d), path.join(dir, d));
  const r = spawnSync('bash', ['-c', 'TIMEFORMAT="%3U %3S"; time "$@" >/dev/null 2>&1', 'cpu',
    path.join(native, 'tidemarrow'), '--headless', '--replay', demo, '--max-frames', String(frames)],
  { cwd: dir, encoding: 'utf8' });
  const m = r.stderr.trim().split('\n').pop().match(/^([\d.]+) ([\d.]+)$/);
  if (!m) throw new Error(`native run failed: ${r.stderr}`);
  return Number(m[1]) + Number(m[2]);
}
const nativeRuns = [];
for (let i = 0; i < Number(opts.runs); i++) nativeRuns.push((nativeCpu(to) - nativeCpu(from)) / (to - from));
const nativeMs = median(nativeRuns) * 1000;

// --- The page ---------------------------------------------------------------
const clk = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;
// CPU seconds of a process and all its descendants.
function treeCpu(root) {
  const stats = new Map();
  for (const p of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const s = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
      stats.set(Number(p), { ppid: Number(f[1]), cpu: (Number(f[11]) + Number(f[12])) / clk });
    } catch { /* gone meanwhile */ }
  }
  let total = 0;
  const todo = [root];
  while (todo.length) {
    const pid = todo.pop();
    total += stats.get(pid)?.cpu || 0;
    for (const [p, s] of stats) if (s.ppid === pid) todo.push(p);
  }
  return total;
}

const { server, base } = await startServer(web, demos);
const browser = await launchBrowser(opts.chromium, path.join(work, 'profile'));
const browserPid = browser.process().pid;
const problems = [];
const marks = {};
let cdp = null;
async function mark(name) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  const task = metrics.find((m) => m.name === 'TaskDuration').value;
  marks[name] = { task, cpu: treeCpu(browserPid), wall: performance.now() / 1000 };
}
const pending = [];
await runPage(browser, base, `?replay=demos/${opts.demo}.demo&trace=1`, problems, {
  onTrace: (line, page) => {
    const frame = Number(line.slice(9, line.indexOf(',')));
    if (frame === from || frame === to) {
      pending.push((async () => {
        if (!cdp) {
          cdp = await page.createCDPSession();
          await cdp.send('Performance.enable');
        }
        await mark(frame === from ? 'from' : 'to');
      })());
    }
  },
});
await Promise.all(pending);
await browser.close();
server.close();
if (!marks.from || !marks.to) throw new Error('the page never reached the measured passes');
// The first mark also enables the metrics: the span starts at it either way.
const pageMs = (marks.to.task - marks.from.task) / (to - from) * 1000;
const share = (marks.to.cpu - marks.from.cpu) / (marks.to.wall - marks.from.wall) * 100;

// --- The download -----------------------------------------------------------
const files = fs.readdirSync(web).filter((f) => fs.statSync(path.join(web, f)).isFile()).sort();
let raw = 0, gz = 0;
const rows = files.map((f) => {
  const data = fs.readFileSync(path.join(web, f));
  const g = zlib.gzipSync(data, { level: 9 }).length;
  raw += data.length;
  gz += g;
  return `| ${f} | ${(data.length / 1024).toFixed(0)} KiB | ${(g / 1024).toFixed(0)} KiB |`;
});
fs.rmSync(work, { recursive: true, force: true });

const load = os.loadavg().map((x) => x.toFixed(2)).join(' ');
const chromium = spawnSync(opts.chromium, ['--version'], { encoding: 'utf8' }).stdout.trim();
const md = `Command: \`make web-perf\` (\`node web/tests/perf.mjs --web build-web --native build --demos demos\`);
${chromium}, headless, software rendering; load average at the end ${load}.

| figure | measured | goal |
|---|---|---|
| CPU per busy level pass in the page (demo ${opts.demo}, passes ${from}-${to}) | ${pageMs.toFixed(2)} ms | |
| the same passes, native build (headless replay, median of ${opts.runs}) | ${nativeMs.toFixed(2)} ms | |
| ratio page / native | ${(pageMs / nativeMs).toFixed(1)} | at most 3 |
| Chromium's CPU share while playing (all its processes) | ${share.toFixed(1)} % of a core | at most 10 % |
| download, as served plain (no compression) | ${(raw / 1048576).toFixed(2)} MiB | under 8 MB |
| download, gzipped | ${(gz / 1048576).toFixed(2)} MiB | |

| file | plain | gzipped |
|---|---|---|
${rows.join('\n')}
${problems.length ? '\nProblems on the page: ' + problems.join('; ') + '\n' : ''}`;
if (opts.out) fs.writeFileSync(opts.out, md);
process.stdout.write(md);
