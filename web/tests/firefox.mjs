// The same page in a second browser engine: Debian's firefox-esr, driven
// over WebDriver BiDi. Every committed demo replays to its expected trace;
// the touch controls (touch.mjs: the fingers are the page's own
// PointerEvents there, Firefox's driver having no touch input it accepts)
// and the options screen with the keyboard (options.mjs) as in Chromium.
import fs from 'node:fs';
import path from 'node:path';
import { launchFirefox, replayDemo, runPage } from './lib.mjs';
import { optionsCase } from './options.mjs';
import { touchCase } from './touch.mjs';

export async function firefoxCase(cases) {
  const { base, demos, work, check, problems, opts } = cases;
  if (!fs.existsSync(opts.firefox)) {
    check(false, `Firefox: no ${opts.firefox} (scripts/web/setup.sh --tests installs firefox-esr)`);
    return;
  }
  const browser = await launchFirefox(opts.firefox, path.join(work, 'firefox-profile'));
  const run = (query, options) => runPage(browser, base, query, problems, options);
  try {
    console.log(`Firefox ${(await browser.version()).replace(/^firefox\//, '')}`);
    // What its driver cannot do, asked of it each run: a touch.
    {
      const page = await browser.newPage();
      let refused = null;
      try {
        await page.touchscreen.tap(10, 10);
      } catch (e) {
        refused = e.message.match(/NS_ERROR_\w+/)?.[0] || e.message.slice(0, 120);
      }
      await page.close();
      console.log(refused
        ? `  Firefox's driver refuses touch input (input.performActions, a touch pointer: ${refused}): ` +
          'the touch case dispatches the page\'s own PointerEvents of pointerType "touch" there instead'
        : '  Firefox\'s driver took a touch: the touch case still uses the page\'s own PointerEvents there');
      console.log('  in Chromium only: the canvas against the native pictures, the high-score game, ' +
        'P/hidden tab/fullscreen, the gamepad, offline, a new build taking over');
    }
    const guard = async (name, body) => {
      try {
        await body();
      } catch (e) {
        check(false, `${name} (Firefox): ${e.message}`);
      }
    };
    for (const file of fs.readdirSync(demos).filter((f) => f.endsWith('.demo')).sort()) {
      await guard(`demo ${file}`, async () => {
        const result = await replayDemo(run, demos, file, ' (Firefox)');
        for (const line of result.lines) console.log(line);
        check(result.ok, result.what);
      });
    }
    await guard('touch', () => touchCase({ ...cases, run, engine: 'firefox' }));
    // The options screen changes the profile's settings: last.
    await guard('options', () => optionsCase({ ...cases, run, engine: 'firefox' }));
  } finally {
    await browser.close();
  }
}
