// The touch controls on a phone held sideways (844 x 390 CSS pixels at 3
// device pixels each, touch, mobile): each control is there under its name,
// none over the picture; the start tap starts the game; "next" leaves the
// story, "sail right" sails (the ship's x moves in the trace) and, with that
// finger still down, "fire" fires (a live shell); "pause" pauses and resumes;
// "depth charge", "aim left", "aim right" and "sail left" each show in the trace;
// "quit" asks first, and its confirmation ends the run as Escape does.
// Every hold lasts until the game has shown it read it.
//
// Chromium: real touches (the DevTools protocol's touch emulation). Firefox
// has no touch emulation its driver can use (its synthesizeTouchAtPoint
// refuses with NS_ERROR_ILLEGAL_VALUE): there the fingers are the page's own
// PointerEvents of pointerType "touch", dispatched on the buttons, which is
// all the page listens to.
import { passOf, sleep, waitFor, waitForExit } from './lib.mjs';

export const phone = { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true };
const labels = ['sail left', 'sail right', 'aim left', 'aim right', 'fire', 'depth charge', 'next', 'pause',
  'quit', 'options'];

// Fingers: down(label) puts one on a control and returns it (up() lifts it);
// tap(label) taps.
function realFingers(page) {
  const centre = async (label) => {
    const box = await (await page.$(`[aria-label="${label}"]`)).boundingBox();
    return [box.x + box.width / 2, box.y + box.height / 2];
  };
  return {
    async down(label) {
      const handle = await page.touchscreen.touchStart(...await centre(label));
      return { up: () => handle.end() };
    },
    async tap(label) {
      await page.touchscreen.tap(...await centre(label));
    },
  };
}
export function pageFingers(page) {
  let next = 2;
  const send = (label, type, id) => page.evaluate((l, t, i) => {
    const b = document.querySelector(`[aria-label="${l}"]`);
    b.dispatchEvent(new PointerEvent(t, { pointerId: i, pointerType: 'touch', isPrimary: i === 2,
      bubbles: true, cancelable: true }));
    if (t === 'pointerup') b.dispatchEvent(new MouseEvent('click', { bubbles: true }));
  }, label, type, id);
  return {
    async down(label) {
      const id = next++;
      await send(label, 'pointerdown', id);
      return { up: () => send(label, 'pointerup', id) };
    },
    async tap(label) {
      const f = await this.down(label);
      await f.up();
    },
  };
}

export async function touchCase({ run, check, engine, browser, base }) {
  const firefox = engine === 'firefox';
  const tag = firefox ? ' (Firefox)' : '';
  if (!firefox) {
    // A screen with a mouse and no touch shows none of them.
    const desk = await browser.newPage();
    await desk.setViewport({ width: 1366, height: 768 });
    await desk.goto(`${base}?seed=7`, { waitUntil: 'load' });
    const shown = await desk.evaluate(() => !document.getElementById('touch').hidden ||
      document.documentElement.classList.contains('touch'));
    await desk.close();
    check(!shown, `touch: the controls ${shown ? 'shown' : 'hidden'} on a screen without touch`);
  }
  let prompt = null;
  const startWith = firefox
    ? async (page) => {
      // The first touch shows the controls on a screen that also has a mouse.
      await page.evaluate(() => document.body.dispatchEvent(new PointerEvent('pointerdown',
        { pointerId: 1, pointerType: 'touch', bubbles: true })));
      await page.click('#start');
    }
    : async (page) => {
      prompt = await page.$eval('#start', (e) => e.textContent);
      const box = await (await page.$('#start')).boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    };
  const { trace, page } = await run('?seed=7&trace=1', { live: true, viewport: firefox ? { width: 844, height: 390 } : phone, startWith });
  const fingers = firefox ? pageFingers(page) : realFingers(page);
  const last = () => JSON.parse(trace[trace.length - 1]);
  try {
    // NEXT held through the story until level 1's passes come.
    let f = await fingers.down('next');
    await waitFor(page, trace, 'level 1 after NEXT', async () => trace.length >= 3);
    await f.up();
    const inLevel = trace.length >= 3;

    // The controls in play: each there, on the screen, big enough for a
    // thumb, and none over the picture.
    const layout = await page.evaluate((names) => {
      const canvas = document.getElementById('canvas').getBoundingClientRect();
      const over = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
      return names.map((n) => {
        const el = document.querySelector(`[aria-label="${n}"]`);
        if (!el) return `${n}: missing`;
        const r = el.getBoundingClientRect();
        if (r.width < 44 || r.height < 24) return `${n}: ${r.width}x${r.height}`;
        if (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight) return `${n}: off the screen`;
        if (over(r, canvas)) return `${n}: over the picture`;
        return null;
      }).filter((p) => p);
    }, labels);
    check(layout.length === 0 && (firefox || prompt === 'Tap to start'),
      `touch${tag}: ${labels.length} controls on a 844x390 screen, none over the picture` +
      (layout.length ? ` (${layout.join('; ')})` : '') + (firefox ? '' : `; the start prompt said "${prompt}"`));

    // Sail right until the ship has moved; then, still sailing, fire.
    const x0 = last().ship.x;
    const sail = await fingers.down('sail right');
    await waitFor(page, trace, 'the ship to sail', async () => last().ship.x > x0);
    const from = trace.length, xFire = last().ship.x;
    f = await fingers.down('fire');
    await waitFor(page, trace, 'a live shell while sailing', async () =>
      trace.slice(from).some((l) => JSON.parse(l).shells.some((s) => s.live)));
    await f.up();
    await sail.up();
    const both = trace.slice(from).map((l) => JSON.parse(l));
    const fired = both.some((t) => t.shells.some((s) => s.live));
    const sailedOn = both[both.length - 1].ship.x > xFire;
    check(inLevel && fired && sailedOn,
      `touch${tag}: NEXT ${inLevel ? 'left the story' : 'did nothing'}, "sail right" moved the ship from x ${x0} ` +
      `to ${xFire}, then "fire" ${fired ? 'fired' : 'fired nothing'} while it sailed on to x ${both[both.length - 1].ship.x}`);

    // Pause: the title says so and no pass comes; again: passes come.
    f = await fingers.down('pause');
    await waitFor(page, trace, 'the pause', async () => (await page.title()) === 'Tidemarrow (paused)');
    await f.up();
    // A second with the game paused: a loaded machine makes fewer passes,
    // never more, so a pass counted here is a fault.
    const held = trace.length;
    await sleep(1000);
    const whilePaused = trace.length - held;
    f = await fingers.down('pause');
    await waitFor(page, trace, 'the end of the pause', async () => (await page.title()) === 'Tidemarrow');
    await f.up();
    await waitFor(page, trace, 'passes after the pause', async () => trace.length > held + whilePaused + 5);
    check(whilePaused <= 1, `touch${tag}: "pause" held the passes (${whilePaused} while paused) and resumed them`);

    // The other controls, each held until the trace shows it: a depth charge
    // goes down, the turret turns left (its angle falls) and back right (it
    // rises), the ship sails back left.
    const seen = [];
    for (const [label, what, done] of [
      ['depth charge', 'a live depth charge', (a, b) => b.charges.some((c) => c.live)],
      ['aim left', 'the turret to turn left', (a, b) => b.ship.turret_angle < a.ship.turret_angle],
      ['aim right', 'the turret to turn right', (a, b) => b.ship.turret_angle > a.ship.turret_angle],
      ['sail left', 'the ship to sail left', (a, b) => b.ship.x < a.ship.x],
    ]) {
      const start = last(), at = trace.length;
      const finger = await fingers.down(label);
      await waitFor(page, trace, `${what} after "${label}"`, async () => trace.slice(at).some((l) => done(start, JSON.parse(l))));
      await finger.up();
      const moved = trace.slice(at).map((l) => JSON.parse(l)).find((t) => done(start, t));
      seen.push(label === 'depth charge' ? `"${label}" dropped a charge`
        : label === 'sail left' ? `"${label}" x ${start.ship.x} -> ${moved.ship.x}`
          : `"${label}" turret ${start.ship.turret_angle} -> ${moved.ship.turret_angle}`);
    }
    check(seen.length === 4, `touch${tag}: ${seen.join(', ')}`);

    // Quit asks first; "keep playing" goes on, "confirm quit" ends the run.
    await fingers.tap('quit');
    const asked = await page.evaluate(() => !document.getElementById('quit-ask').hidden);
    await fingers.tap('keep playing');
    const goneOn = trace.length;
    await waitFor(page, trace, 'play after "keep playing"', async () => trace.length > goneOn + 5 &&
      (await page.evaluate('window.tidemarrowExit')) === undefined);
    await fingers.tap('quit');
    await fingers.tap('confirm quit');
    const code = await waitForExit(page, trace);
    check(asked && code === 0, `touch${tag}: "quit" ${asked ? 'asked first' : 'did not ask'}, ` +
      `"keep playing" went on, "confirm quit" ended the run at pass ${passOf(trace[trace.length - 1])} with exit ${code}`);
  } finally {
    await page.close();
  }
}
