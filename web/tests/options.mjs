// The options screen in the page: the page's Options button opens it over a
// level (the title shows the pause), fire is rebound to F by pressing it
// (Controls, the fifth row), Escape twice closes it; then Up (fire's old
// key) fires nothing and F fires (a live shell in the trace). Escape quits;
// the run ends with exit 0 once the settings are in the browser's storage.
// After a reload of the page, F still fires and Up still does not, and the
// page's touch control "fire" fires too (it holds fire, whatever its key).
// Each key is held until the game has read it: in the menu until the
// picture changes, in play until the trace shows its effect.
import { holdUntil, pictureOf, waitFor, waitForExit, waitForGame } from './lib.mjs';
import { pageFingers } from './touch.mjs';

const live = (line) => JSON.parse(line).shells.some((s) => s.live);

// SPACE through the story until level 1's passes come.
async function intoLevel(page, trace) {
  await holdUntil(page, trace, ' ', 'level 1', async () => trace.length >= 3);
}

// `key` held until the picture (or the title) changes.
async function menuKey(page, trace, key) {
  const before = await pictureOf(page);
  await holdUntil(page, trace, key, `the options screen to answer ${key}`, async () => {
    const now = await pictureOf(page);
    return now !== null && now !== before;
  });
}

// Up held over 20 passes fires nothing; F held fires. Returns what was seen.
async function fireKeys(page, trace) {
  const from = trace.length;
  await holdUntil(page, trace, 'ArrowUp', '20 passes with Up held', async () => trace.length >= from + 20);
  const upFired = trace.slice(from).some(live);
  const fFrom = trace.length;
  await holdUntil(page, trace, 'f', 'a live shell after F', async () => trace.slice(fFrom).some(live));
  return { upFired, fFired: trace.slice(fFrom).some(live) };
}

export async function optionsCase({ run, check, engine }) {
  const tag = engine === 'firefox' ? ' (Firefox)' : '';
  const { trace, page } = await run('?seed=3&trace=1', { live: true });
  try {
    await intoLevel(page, trace);
    // The page's Options button is F2.
    await page.click('[aria-label="options"]');
    await waitFor(page, trace, 'the options screen', async () => (await page.title()) === 'Tidemarrow (paused)');
    for (const key of ['Enter', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'f', 'Escape']) {
      await menuKey(page, trace, key);
    }
    await holdUntil(page, trace, 'Escape', 'the options screen to close', async () => (await page.title()) === 'Tidemarrow');
    const first = await fireKeys(page, trace);
    await holdUntil(page, trace, 'Escape', 'Escape in the level', async () =>
      (await page.evaluate('window.tidemarrowExit')) !== undefined);
    const code = await waitForExit(page, trace);
    check(!first.upFired && first.fFired && code === 0,
      `options${tag}: fire rebound to F in the options screen: Up ${first.upFired ? 'still fired' : 'fired nothing'}, ` +
      `F ${first.fFired ? 'fired' : 'fired nothing'}, Escape quit with exit ${code}`);

    // The same page loaded again: the setting came back from the storage.
    trace.length = 0;
    page.tmNavigating = true;
    await page.reload({ waitUntil: 'load' });
    page.tmNavigating = false;
    await page.click('#start');
    await waitForGame(page, trace);
    await intoLevel(page, trace);
    const again = await fireKeys(page, trace);
    // The page's touch control "fire" holds the game's fire, not a key: it
    // fires with fire bound to F too (hidden on this screen, it is pressed by
    // the page's own touch events, as a finger's would be).
    await waitFor(page, trace, 'no shell in the air', async () => !live(trace[trace.length - 1]));
    const touchFrom = trace.length;
    const finger = await pageFingers(page).down('fire');
    await waitFor(page, trace, 'a live shell after the touch control "fire"', async () =>
      trace.slice(touchFrom).some(live));
    await finger.up();
    await holdUntil(page, trace, 'Escape', 'Escape in the level', async () =>
      (await page.evaluate('window.tidemarrowExit')) !== undefined);
    const code2 = await waitForExit(page, trace);
    check(!again.upFired && again.fFired && code2 === 0,
      `options${tag}: after a reload of the page, Up ${again.upFired ? 'fired' : 'fired nothing'}, ` +
      `F ${again.fFired ? 'fired' : 'fired nothing'}, the touch control "fire" fired, exit ${code2}`);
  } finally {
    await page.close();
  }
}
