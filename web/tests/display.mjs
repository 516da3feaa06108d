// The picture's size and sharpness in the page (run.mjs --only display): in
// windows of 1366x768, 1920x1080 and a phone held sideways (844x390 CSS
// pixels at 3 device pixels each), and 1920x1080 reached by resizing an
// 800x600 window while the game plays: a scripted game stopped after a pass, the
// page's screenshot against the native build's --screenshot of that pass:
//  - the canvas is the largest 4:3 rectangle (4k x 3k device pixels) of the
//    picture's area, centred on whole device pixels, and in these wide
//    windows (the bar beside it) as tall as the window; its own pixels are
//    either as many or the frame at the next whole factor (scaled to the
//    rectangle by the page);
//  - in the middle of every source pixel's cell the screen shows that
//    pixel's colour exactly, from 2 device pixels a source pixel up; below
//    that (1.6x at 1366x768) the smooth step of the fit scaling blends some
//    cell centres, so there each one is the pixel's colour or a mix of it
//    with its neighbours in one 2 x 2 block around it (the page's smooth step
//    is the browser's bilinear one, which can blend across and down at once:
//    a few cells of 307200 at 1366x768).
import { execFileSync } from 'node:child_process';

const windows = [
  { width: 1366, height: 768, deviceScaleFactor: 1 },
  { width: 1920, height: 1080, deviceScaleFactor: 1 },
  { width: 844, height: 390, deviceScaleFactor: 3 },
  // Resized while the game plays: the canvas follows.
  { width: 1920, height: 1080, deviceScaleFactor: 1, from: { width: 800, height: 600, deviceScaleFactor: 1 } },
];

// RGBA bytes of a PNG.
function rgba(png) {
  return execFileSync('convert', ['png:-', '-depth', '8', 'rgba:-'], { input: png, maxBuffer: 1 << 26 });
}

// Whether channel values c lie between a's and b's (one step of rounding).
const between = (c, a, b) => c >= Math.min(a, b) - 1 && c <= Math.max(a, b) + 1;

// Compares the screen's cell centres with the frame (640x480 RGBA). Returns
// the number of cells that fail and the first one.
function cellCentres(screen, screenW, frame, box, exact) {
  const scale = box.w / 640;
  let failing = 0, first = '';
  const px = (buf, stride, x, y) => {
    const i = (y * stride + x) * 4;
    return [buf[i], buf[i + 1], buf[i + 2]];
  };
  for (let y = 0; y < 480; y++) {
    for (let x = 0; x < 640; x++) {
      const sx = box.x + Math.floor((x + 0.5) * scale), sy = box.y + Math.floor((y + 0.5) * scale);
      const got = px(screen, screenW, sx, sy);
      const want = px(frame, 640, x, y);
      let ok = got.every((c, i) => c === want[i]);
      if (!ok && !exact) {
        // Within what the pixel and its neighbours of one 2 x 2 block around
        // it span, channel by channel.
        for (let by = y - 1; by <= y && !ok; by++) {
          for (let bx = x - 1; bx <= x && !ok; bx++) {
            if (bx < 0 || bx + 1 >= 640 || by < 0 || by + 1 >= 480) continue;
            const block = [[bx, by], [bx + 1, by], [bx, by + 1], [bx + 1, by + 1]].map(([u, v]) => px(frame, 640, u, v));
            ok = got.every((c, i) => between(c, Math.min(...block.map((b) => b[i])), Math.max(...block.map((b) => b[i]))));
          }
        }
      }
      if (!ok) {
        if (!failing) first = ` (first at ${x},${y}: ${got} for ${want})`;
        failing++;
      }
    }
  }
  return { failing, first };
}

export async function displayCases({ run, check, nativeShot, seed, script }) {
  const n = 60;
  const { nat, expected } = nativeShot(n);
  for (const viewport of windows) {
    const query = `?seed=${seed}&script=demos/${script}&max-frames=${n}`;
    let code, page;
    if (viewport.from) {
      ({ page } = await run(query, { live: true, viewport: viewport.from }));
      await page.setViewport({ width: viewport.width, height: viewport.height,
        deviceScaleFactor: viewport.deviceScaleFactor });
      await page.waitForFunction('window.tidemarrowExit !== undefined', { timeout: 180000, polling: 100 });
      code = await page.evaluate('window.tidemarrowExit');
    } else {
      ({ code, page } = await run(query, { keepOpen: true, viewport }));
    }
    const box = await page.evaluate(() => {
      const ratio = window.devicePixelRatio;
      const stage = document.getElementById('stage').getBoundingClientRect();
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { ratio, W: Math.floor(stage.width * ratio + 0.01), H: Math.floor(stage.height * ratio + 0.01),
        sx: stage.left * ratio, sy: stage.top * ratio,
        x: r.left * ratio, y: r.top * ratio, w: r.width * ratio, h: r.height * ratio, pw: c.width, ph: c.height };
    });
    const screen = rgba(await page.screenshot({ type: 'png' }));
    await page.close();
    const name = `${viewport.width}x${viewport.height}@${viewport.deviceScaleFactor}` +
      (viewport.from ? ` (resized from ${viewport.from.width}x${viewport.from.height})` : '');
    const k = Math.min(Math.floor(box.W / 4), Math.floor(box.H / 3));
    const whole = (v) => Math.abs(v - Math.round(v)) < 0.02;
    // The canvas's pixels: one to a device pixel of its box, or the frame at
    // the whole factor at or above the box's size, which the page scales
    // smoothly to the box.
    const wholeFactor = Math.max(1, Math.ceil(4 * k / 640), Math.ceil(3 * k / 480));
    const pixels = (box.pw === 4 * k && box.ph === 3 * k) ||
      (box.pw === 640 * wholeFactor && box.ph === 480 * wholeFactor);
    const placed = pixels && Math.abs(box.w - 4 * k) < 0.02 &&
      Math.abs(box.h - 3 * k) < 0.02 && whole(box.x) && whole(box.y) &&
      Math.round(box.x - box.sx) === Math.floor((box.W - 4 * k) / 2) &&
      Math.round(box.y - box.sy) === Math.floor((box.H - 3 * k) / 2);
    const tall = 3 * k > viewport.height * viewport.deviceScaleFactor - 3;
    check(placed && tall && code === nat.code,
      `display ${name}: canvas ${box.w}x${box.h} device pixels (its own ${box.pw}x${box.ph}) at ${box.x},${box.y} (largest 4:3 of the ` +
      `${box.W}x${box.H} picture area: ${4 * k}x${3 * k}), exit ${code} (native ${nat.code})`);
    const screenW = Math.round(viewport.width * viewport.deviceScaleFactor);
    const exact = 4 * k / 640 >= 2;
    const at = { x: Math.round(box.x), y: Math.round(box.y), w: 4 * k };
    const { failing, first } = cellCentres(screen, screenW, expected, at, exact);
    check(screen.length === screenW * Math.round(viewport.height * viewport.deviceScaleFactor) * 4 && failing === 0,
      `display ${name}: ${(4 * k / 640).toFixed(3)} device pixels a source pixel, ${failing} of 307200 cell ` +
      `centres ${exact ? 'not exactly the source colour' : 'neither the source colour nor a mix with its neighbours'}${first}`);
  }
}
