// The page's pacing (run.mjs --only pacing), each pass timed on the page's own
// clock (performance.now() as its trace line is written):
//  - a live game (a seeded key script, level 1): the game clock moves 33 ms a
//    pass, as on the desktop (checked: never less, and a median of at most
//    34 ms, which a machine loaded to 14 on two cores reached; printed: the
//    median and how many passes were not 33); the passes' spacing on the
//    page's clock is printed (median, 99th percentile);
//  - a replay follows its demo's clock: over the whole replay it never takes
//    less than the demo's time, and each story page or screen between passes
//    (the game polling the keys) takes the demo's time within 25 % and
//    250 ms (checked: a wait that rested on top of the demo's pacing, as the
//    polling screens' once did, made the game-over picture and table 70 %
//    longer); how much longer the whole replay took (a busy machine holding
//    the page up makes a replay start its pacing again from where it is:
//    25 % longer at a load of 14), how far it ever got behind its demo's
//    clock or ahead of it, the passes' spacing against the demo's (median,
//    99th percentile) and each story page's time are printed.
// What a busy machine can stretch is printed; what it cannot make wrong
// without a fault is checked, with room for a loaded machine's stalls. Every
// run is waited on the game's progress (its trace), never on a budget of
// time.
import fs from 'node:fs';
import path from 'node:path';
import { waitForExit } from './lib.mjs';

// Has the page note performance.now() for every trace line (the page writes
// each pass's line as the game rests after it), and when the game's main
// starts.
const stampPasses = (page) => page.evaluateOnNewDocument(() => {
  window.tmPassTimes = [];
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      const ready = m.onRuntimeInitialized;
      m.onRuntimeInitialized = function () {
        window.tmMainStart = performance.now();
        if (ready) ready.apply(this, arguments);
      };
    },
  });
  const log = console.log;
  console.log = function (text) {
    if (typeof text === 'string' && text.startsWith('{"frame"')) window.tmPassTimes.push(performance.now());
    return log.apply(this, arguments);
  };
});

const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

async function timedRun(run, query) {
  const { trace, page } = await run(query, { live: true, beforeLoad: stampPasses });
  // On the trace alone: reading the canvas back would make passes late.
  const code = await waitForExit(page, trace, { picture: false });
  const { times, mainStart } = await page.evaluate(() => ({ times: window.tmPassTimes, mainStart: window.tmMainStart }));
  await page.close();
  const passes = trace.map((l) => JSON.parse(l));
  return { code, passes, times, mainStart };
}

export async function pacingCases({ run, check, demos }) {
  // A live level: the key script's passes, with the real clock.
  {
    const script = 'win_level_1.script';
    const seed = (fs.readFileSync(path.join(demos, script), 'utf8').match(/^# seed: *(\d+)/m) || [0, '1'])[1];
    const { code, passes, times } = await timedRun(run, `?seed=${seed}&script=demos/${script}&max-frames=400&trace=1`);
    const steps = [], spacing = [];
    for (let i = 1; i < passes.length && i < times.length; i++) {
      if (passes[i].game_state !== passes[i - 1].game_state) continue;
      steps.push(passes[i].clock - passes[i - 1].clock);
      spacing.push(times[i] - times[i - 1]);
    }
    const med = steps.length ? quantile(steps, 0.5) : NaN;
    // Never shorter than 33 ms (a wait that ended early), and mostly 33: a busy
    // machine makes some passes late, which the median rides over up to a
    // point.
    check(code === 0 && passes.length === 400 && times.length === 400 && Math.min(...steps) >= 33 && med <= 34,
      `pacing, live level: ${passes.length} passes, game clock ${med} ms a pass (median; ` +
      `${steps.filter((s) => s !== 33).length} of ${steps.length} not 33), page clock ` +
      `${quantile(spacing, 0.5).toFixed(1)} ms median, ${quantile(spacing, 0.99).toFixed(1)} ms p99, ` +
      `${Math.max(...spacing).toFixed(1)} ms max, exit ${code}`);
  }
  // Replays on their demos' clocks: win_level_1 (a level won, the next
  // begun), lose_level_1 (the game-over picture and the table).
  for (const demo of ['win_level_1', 'lose_level_1']) {
    const { code, passes, times, mainStart } = await timedRun(run, `?replay=demos/${demo}.demo&trace=1`);
    const n = Math.min(passes.length, times.length);
    if (n < 2) {
      check(false, `pacing, replay ${demo}: ${passes.length} passes, ${times.length} timed, exit ${code}`);
      continue;
    }
    let behind = 0, ahead = 0;
    const stories = [], late = [];
    let storiesOk = true;
    for (let i = 1; i < n; i++) {
      const drift = (times[i] - times[0]) - (passes[i].clock - passes[0].clock);
      behind = Math.max(behind, drift);
      ahead = Math.max(ahead, -drift);
      const gap = passes[i].clock - passes[i - 1].clock;
      late.push((times[i] - times[i - 1]) - gap);
      if (gap > 400 && times[i] - times[i - 1] > 1.25 * gap + 250) storiesOk = false;
      if (gap > 400) stories.push(`${(gap / 1000).toFixed(2)} s took ${((times[i] - times[i - 1]) / 1000).toFixed(3)} s`);
    }
    const demoSpan = passes[n - 1].clock - passes[0].clock, pageSpan = times[n - 1] - times[0];
    const ratio = pageSpan / demoSpan;
    // From the game's start (its main, before it loads its pictures and
    // sounds) to the first pass: the story pages, plus the loading.
    const opening = mainStart === undefined ? 'not timed' :
      `${((times[0] - mainStart) / 1000).toFixed(2)} s (the demo's ${(passes[0].clock / 1000).toFixed(2)} s, the page's loading besides)`;
    check(code === 0 && n > 1 && n === passes.length && ratio >= 0.995 && storiesOk,
      `pacing, replay ${demo}: ${n} passes over ${(pageSpan / 1000).toFixed(2)} s, the demo's clock ` +
      `${(demoSpan / 1000).toFixed(2)} s (x${ratio.toFixed(4)}); at most ${behind.toFixed(1)} ms behind it, ` +
      `${ahead.toFixed(1)} ms ahead; a pass's spacing past the demo's ${quantile(late, 0.5).toFixed(1)} ms ` +
      `median, ${quantile(late, 0.99).toFixed(1)} ms p99; story pages ${stories.join(', ') || 'none'} between passes; start to ` +
      `the first pass ${opening}; exit ${code}`);
  }
}
