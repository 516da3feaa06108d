// Where the page's time goes: Chromium's sampling profiler (CDP Profiler) over
// a demo's passes FROM to TO, summed by function (self time), the heaviest
// first. Wasm functions get their names from the link's symbol map
// (SYMBOLS: build-web-cmake/tidemarrow.js.symbols, not served).
//
//   node profile.mjs --web BUILD_WEB --demos DEMOS_DIR [--symbols FILE]
//                    [--demo win_level_1] [--from 100] [--to 450] [--top 25]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, parseArgs, runPage, startServer, waitForExit } from './lib.mjs';

const opts = parseArgs(process.argv.slice(2),
  { chromium: '/usr/bin/chromium', demo: 'win_level_1', from: '100', to: '450', top: '25' },
  ['web', 'demos']);
const web = path.resolve(opts.web), demos = path.resolve(opts.demos);
const from = Number(opts.from), to = Number(opts.to);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tm-web-profile-'));
// "N:name" lines.
const symbols = new Map();
if (opts.symbols) {
  for (const line of fs.readFileSync(opts.symbols, 'utf8').split('\n')) {
    const at = line.indexOf(':');
    if (at > 0) symbols.set(line.slice(0, at), line.slice(at + 1));
  }
}

const { server, base } = await startServer(web, demos);
const browser = await launchBrowser(opts.chromium, path.join(work, 'profile'));
const problems = [];
let cdp = null, profile = null;
const pending = [];
// Live, and waited on the trace alone: the picture's fingerprint reads the
// whole canvas back, which would land in the profile.
const { trace, page } = await runPage(browser, base, `?replay=demos/${opts.demo}.demo&trace=1`, problems, {
  viewport: { width: 1280, height: 800 }, live: true,
  onTrace: (line, page) => {
    const frame = Number(line.slice(9, line.indexOf(',')));
    if (frame === from) {
      pending.push((async () => {
        cdp = await page.createCDPSession();
        await cdp.send('Profiler.enable');
        await cdp.send('Profiler.setSamplingInterval', { interval: 500 });
        await cdp.send('Profiler.start');
      })());
    } else if (frame === to) {
      pending.push((async () => {
        await Promise.all(pending.slice(0, 1));
        profile = (await cdp.send('Profiler.stop')).profile;
      })());
    }
  },
});
await waitForExit(page, trace, { picture: false });
await page.close();
await Promise.all(pending);
await browser.close();
server.close();
fs.rmSync(work, { recursive: true, force: true });
if (!profile) throw new Error('the page never reached the measured passes');

// Self time per function: each sample counts for the node it landed in.
const byId = new Map(profile.nodes.map((n) => [n.id, n]));
const self = new Map();
const deltas = profile.timeDeltas;
profile.samples.forEach((id, i) => {
  const f = byId.get(id).callFrame;
  // Unnamed functions of a one-line script go by their column.
  const wasm = f.functionName.match(/^wasm-function\[(\d+)\]$/) || f.functionName.match(/^\$func(\d+)$/);
  const fn = wasm && symbols.has(wasm[1]) ? `${symbols.get(wasm[1])} (wasm)`
    : f.functionName || `(anonymous at column ${f.columnNumber})`;
  const name = `${fn} ${f.url && !wasm ? path.basename(f.url) : ''}`.trim();
  self.set(name, (self.get(name) || 0) + (deltas[i + 1] || 0));
});
const total = [...self.values()].reduce((a, b) => a + b, 0);
const busy = [...self].filter(([n]) => n !== '(idle)' && n !== '(program)')
  .reduce((a, [, t]) => a + t, 0);
console.log(`passes ${from}-${to}: ${(total / 1000).toFixed(0)} ms sampled, ` +
  `${(busy / 1000 / (to - from)).toFixed(2)} ms per pass outside (idle) and (program)`);
for (const [name, t] of [...self].sort((a, b) => b[1] - a[1]).slice(0, Number(opts.top))) {
  console.log(`${(t / 1000).toFixed(1).padStart(9)} ms ${(100 * t / total).toFixed(1).padStart(5)} %  ${name}`);
}
for (const p of problems) console.log(`  ${p}`);
