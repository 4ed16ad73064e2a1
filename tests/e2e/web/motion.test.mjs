// A player whose browser asks for less motion (prefers-reduced-motion:
// reduce) sees the cursor steady; others see it blink, every 16 of the
// VGA's 70 frames a second; the wish changed while the page is open is
// followed at once.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {launchEngine} from '../../support/web/engines.mjs';
import {BAR_HELP, ENGINE, openBrowser, openPage, servePage, waitForRow, waitForText} from
    '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

// Less motion asked for as a player's browser asks for it: Chromium's
// driver sets the media features a page sees, at any time; Firefox takes
// the wish as a preference, WebKitGTK as GTK's setting of no animations,
// of a browser launched with it.
const AT_ONCE = ENGINE === 'chromium', AT_LAUNCH = ENGINE === 'firefox' || ENGINE === 'webkit';
const ASKED_AT_LOAD = skip || (AT_ONCE || AT_LAUNCH ? false :
    `${ENGINE}'s driver can't ask for less motion (prefers-reduced-motion)`);
const ASKED_WHILE_OPEN = skip || (AT_ONCE ? false :
    `${ENGINE}'s driver can't change prefers-reduced-motion while a page is open`);
const asking = (page, reducedMotion) =>
    page.emulateMedia({'prefers-reduced-motion': reducedMotion});
// The launch's options asking for less motion or not.
const launchAsking = reducedMotion => ENGINE === 'firefox' ?
    {prefs: {'ui.prefersReducedMotion': reducedMotion === 'reduce' ? 1 : 0}} :
    {gtkSettings: {'gtk-enable-animations': reducedMotion !== 'reduce'}};

const CURSOR_PHASE = 80 * 25 * 2 + 4;  // the readout's last byte (screen_readout.h)
const SAMPLE_MS = 2000, SAMPLE_EVERY_MS = 10;

// How often the cursor's cell turned on or off in two seconds, sampled in
// the page from the picture's makings, and the phases seen.
function sampleCursor(page) {
  return page.evaluate(([at, ms, every]) => new Promise(done => {
    const phase = () => Module.HEAPU8[Module._web_screen_cells() + at];
    let last = phase(), changes = 0;
    const seen = new Set([last]);
    const start = performance.now();
    const look = () => {
      const now = phase();
      seen.add(now);
      if (now !== last) ++changes;
      last = now;
      if (performance.now() - start < ms) setTimeout(look, every);
      else done({changes, phases: [...seen].sort()});
    };
    setTimeout(look, every);
  }), [CURSOR_PHASE, SAMPLE_MS, SAMPLE_EVERY_MS]);
}

// Until the cursor's cell is drawn on, at most a few blinks.
function cursorShown(page) {
  return page.waitForFunction(
      at => Module.HEAPU8[Module._web_screen_cells() + at] === 1, CURSOR_PHASE, {timeout: 2000});
}

// The answer field, whose cursor stands in its red field, less motion asked
// for or not before the page is loaded.
async function answerField(reducedMotion) {
  const server = await servePage();
  const own = AT_LAUNCH ? await launchEngine(ENGINE, launchAsking(reducedMotion)) : null;
  const context = await (own || browser).newContext();
  const page = await openPage(own || browser, server.url, {
    context, beforeLoad: AT_ONCE ? page => asking(page, reducedMotion) : null});
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Escribe el número', 8000);
  return {page, done: async () => {
    await context.close();
    if (own) await own.close();
    await server.close();
  }};
}

test('with less motion asked for the cursor stands still; without, it blinks',
     {skip: ASKED_AT_LOAD}, async () => {
  const steady = await answerField('reduce');
  assert.deepEqual(await sampleCursor(steady.page), {changes: 0, phases: [1]}, 'reduce');
  await steady.done();

  const blinking = await answerField('no-preference');
  const {changes, phases} = await sampleCursor(blinking.page);
  assert.ok(changes >= 8 && changes <= 9, `${changes} changes in 2 s`);
  assert.deepEqual(phases, [0, 1]);
  await blinking.done();
});

test('the wish for less motion is followed as it changes', {skip: ASKED_WHILE_OPEN}, async () => {
  const {page, done} = await answerField('no-preference');
  await asking(page, 'reduce');
  await cursorShown(page);  // the wish reaches the page within a blink or two
  assert.deepEqual(await sampleCursor(page), {changes: 0, phases: [1]}, 'reduce asked for');
  await asking(page, 'no-preference');
  const {changes} = await sampleCursor(page);
  assert.ok(changes >= 8 && changes <= 9, `${changes} changes in 2 s once blinking again`);
  await done();
});
