// The high-score table across a reload: a game played to the table leaves
// the table the native build writes for that game, and a new page reads it
// back. Every wait is on the game's progress (lib.mjs: waitFor), every key
// held until the game has read it.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { holdUntil, passOf, waitFor, waitForExit } from './lib.mjs';

// The table as a new game reads it: the first pass's trace (a script takes
// it through the story, which waits for SPACE).
export const readTableQuery = '?seed=7&script=demos/quit_with_escape.script&max-frames=1&trace=1';
export async function readTable(run) {
  const { trace, code } = await run(readTableQuery);
  return { table: JSON.parse(trace[0] || '{}').high_scores, code };
}

// Runs in the page before its own scripts: once the trace line of pass
// `pass` is written (console.log, at the end of the pass), SPACE goes down on
// the canvas, in that same moment, before the next pass. The next pass loses
// the game and shows the game-over picture, which SPACE leaves for the
// table; SPACE goes up as soon as the table is on the canvas (the table waits
// half a second before it reads the keys; SPACE still held then would start
// a new game). The canvas is told apart as it is drawn (after every
// putImageData, and every 10 ms besides): 32 x 24 block averages of it,
// against those of the last level frame and of the native build's
// screenshots of the game-over picture and the table (`shots`: their URLs).
function spaceThroughGameOver(pass, shots) {
  const log = console.log;
  const prefix = `{"frame":${pass},`;
  let watching = null;
  console.log = function (...args) {
    log.apply(console, args);
    if (!watching && typeof args[0] === 'string' && args[0].startsWith(prefix)) watching = start();
  };
  function blocks(source, w, h) {
    const c = document.createElement('canvas');
    c.width = w;
    c.height = h;
    const g = c.getContext('2d');
    g.drawImage(source, 0, 0);
    const d = g.getImageData(0, 0, w, h).data;
    const out = new Float64Array(32 * 24 * 3);
    for (let y = 0; y < h; y++) {
      const by = Math.floor(y * 24 / h) * 32;
      for (let x = 0; x < w; x++) {
        const i = (y * w + x) * 4, o = (by + Math.floor(x * 32 / w)) * 3;
        out[o] += d[i];
        out[o + 1] += d[i + 1];
        out[o + 2] += d[i + 2];
      }
    }
    const n = (w / 32) * (h / 24);
    return out.map((v) => v / n);
  }
  const distance = (a, b) => a.reduce((sum, v, i) => sum + Math.abs(v - b[i]), 0);
  const refs = {};
  for (const [name, url] of Object.entries(shots)) {
    const img = new Image();
    img.onload = () => { refs[name] = blocks(img, img.naturalWidth, img.naturalHeight); };
    img.src = url;
  }
  function start() {
    const canvas = document.getElementById('canvas');
    const now = () => blocks(canvas, canvas.width, canvas.height);
    const key = (type) => canvas.dispatchEvent(new KeyboardEvent(type, {
      key: ' ', code: 'Space', keyCode: 32, which: 32, bubbles: true, cancelable: true }));
    refs.level = now();
    let done = false, timer = 0;
    const check = () => {
      if (done || !refs.table || !refs.gameOver) return;
      const seen = now();
      const d = Object.fromEntries(Object.entries(refs).map(([k, v]) => [k, distance(seen, v)]));
      if (d.table < d.gameOver && d.table < d.level) {
        done = true;
        key('keyup');
        clearInterval(timer);
        window.tmSpaceThrough = 'released on the table';
      }
    };
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...a) {
      const r = put.apply(this, a);
      if (this.canvas === canvas) check();
      return r;
    };
    key('keydown');
    window.tmSpaceThrough = 'held';
    timer = setInterval(check, 10);
    return true;
  }
}

// Plays demos/lose_level_1.script's game to the table and quits there with
// Escape. Returns the run's exit code.
export async function playToTable(run, demos, work, nativeRun) {
  const scriptName = 'lose_level_1.script';
  const script = path.join(demos, scriptName);
  // The script's passes as they are; its last keys are timed by the game
  // clock, which in the page is the browser's real one: the test presses
  // those itself, on the game's progress.
  const lines = fs.readFileSync(script, 'utf8').split('\n');
  fs.writeFileSync(path.join(work, 'frames.script'), lines.filter((l) => !/^\d+ms /.test(l)).join('\n'));
  const lastPass = Math.max(...lines.map((l) => Number((l.match(/^f(\d+) /) || [0, 0])[1])));
  // The pass that loses the game (the game-over picture and the table are
  // inside it), from the demo recorded from this script.
  const recorded = zlib.gunzipSync(fs.readFileSync(path.join(demos, 'lose_level_1.expected.jsonl.gz'))).toString();
  const lostPass = recorded.split('\n').findIndex((l) => l.includes('"passed_count":3,')) + 1;
  if (lostPass <= lastPass) throw new Error(`the game is lost at pass ${lostPass}, within the script (${lastPass})`);
  const seed = (fs.readFileSync(script, 'utf8').match(/^# seed: *(\d+)/m) || [0, '1'])[1];
  // The native pictures: the game-over picture and the table, at game
  // clocks between the script's timed keys (SPACE, then Escape).
  const timed = lines.map((l) => Number((l.match(/^(\d+)ms /) || [0, 0])[1])).filter((t) => t > 0);
  const shots = { gameOver: path.join(work, 'game-over.png'), table: path.join(work, 'table.png') };
  nativeRun(['--seed', seed, '--script', script, '--screenshot', `${timed[0] - 200}ms:${shots.gameOver}`,
    '--screenshot', `${timed[1] - 200}ms:${shots.table}`]);
  const urls = { gameOver: 'extra/game-over.png', table: 'extra/table.png' };
  const { trace, page } = await run(`?seed=${seed}&script=extra/frames.script&trace=1`, {
    live: true, beforeLoad: (p) => p.evaluateOnNewDocument(spaceThroughGameOver, lostPass - 1, urls),
  });
  try {
    const through = () => page.evaluate('window.tmSpaceThrough');
    await waitFor(page, trace, `pass ${lostPass - 1}`, async () => trace.length && passOf(trace[trace.length - 1]) >= lostPass - 1);
    await waitFor(page, trace, 'SPACE through the game-over picture', async () => (await through()) === 'released on the table');
    // Escape quits on the table.
    await holdUntil(page, trace, 'Escape', 'Escape on the table',
      async () => (await page.evaluate('window.tidemarrowExit')) !== undefined);
    return await waitForExit(page, trace);
  } finally {
    await page.close();
  }
}

export async function scoresCase({ run, demos, work, nativeRun, check, seedOf }) {
  const script = path.join(demos, 'lose_level_1.script');
  const nat = nativeRun(['--seed', seedOf(script), '--script', script]);
  const nativeTable = fs.readFileSync(path.join(nat.dir, 'highscores.dat'), 'utf8').trim().split(/\s+/).map(Number);
  const before = (await readTable(run)).table;
  const code = await playToTable(run, demos, work, nativeRun);
  const kept = (await readTable(run)).table;
  check(JSON.stringify(before) === '[0,0,0,0,0]' && nativeTable.some((s) => s > 0) &&
    JSON.stringify(kept) === JSON.stringify(nativeTable) && code === nat.code,
  `high scores: ${JSON.stringify(before)} at first, ${JSON.stringify(kept)} after the game and a reload ` +
    `(native ${JSON.stringify(nativeTable)}), exit ${code} (native ${nat.code})`);
  return nativeTable;
}
