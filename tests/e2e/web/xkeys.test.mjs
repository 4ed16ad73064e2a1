// Keys through the X server (xdotool under an Xvfb of the suite's own), as a
// keyboard sends them, reach the game in each engine, shown in a window:
// what the tests of a browser's own shortcuts, and of Caps Lock as the X
// server turns it, are sent with.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {after, test} from 'node:test';

import {launchMiniBrowser, miniBrowserMissing} from '../../support/web/minibrowser.mjs';
import {catchNumber, ENGINE, openBrowser, openPage, servePage, skipSuite, waitForAnswer,
        waitForText} from '../../support/web/page.mjs';
import {pressThroughX, startXvfb, XDOTOOL} from '../../support/web/xserver.mjs';

const x = existsSync(XDOTOOL) ? await startXvfb().catch(error => ({why: error.message})) :
                                {why: `no ${XDOTOOL}`};
const {browser, skip} = x.why ? {skip: skipSuite(`no X server for its keys: ${x.why}`)} :
                                await openBrowser({display: x.display});
after(() => browser && browser.close());

test('digits, Backspace and Enter from the X server\'s keyboard reach the game', {skip},
     async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await pressThroughX(page, x.display, 'Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await pressThroughX(page, x.display, 'Enter');
  await catchNumber(page);
  await waitForAnswer(page, '');
  await pressThroughX(page, x.display, '7', '3', '9', 'Backspace');
  await waitForAnswer(page, '73');
  await server.close();
});

async function answerField(page) {
  await pressThroughX(page, x.display, 'Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await pressThroughX(page, x.display, 'Enter');
  await catchNumber(page);
  await waitForAnswer(page, '');
}

// What a person gets from a browser's key for reloading, pressed in a game:
// the page kept, and the game with it. Where the key reaches the page, F5 is
// the answer field's "borra" (it clears the field) and Ctrl+R is the game's
// too (as in GNOME Web); WebKitGTK's MiniBrowser reloads on both before the
// page sees them (its window's own keys), and so it asks first, the game
// going on as it was when the player stays. A real MiniBrowser, not
// WebDriver's: an automated one lets the page go unasked.
const ASKS_FIRST = ENGINE === 'webkit';
const QUESTION_MS = 5000, SETTLE_MS = 500;
const RELOAD_KEYS = [
  {key: 'F5', answer: ASKS_FIRST ? '42' : ''},
  {key: 'Control+r', answer: '42'},
];
const person = !skip && ASKS_FIRST ? launchMiniBrowser({display: x.display}) : browser;
after(() => person && person !== browser && person.close());
const reloadSkip = skip || (ASKS_FIRST && skipSuite(miniBrowserMissing()));

for (const {key, answer} of RELOAD_KEYS) {
  test(`${key} from the keyboard in a game keeps the page${ASKS_FIRST ? ', asking first' : ''}`,
       {skip: reloadSkip}, async () => {
    const server = await servePage();
    const page = await openPage(person, server.url);
    await answerField(page);
    await page.evaluate(() => {
      window.sameDocument = true;
    });
    await pressThroughX(page, x.display, '4', '2');
    await waitForAnswer(page, '42');
    let questions = 0;
    const stay = dialog => {
      questions += dialog.type() === 'beforeunload' ? 1 : 0;
      dialog.dismiss().catch(() => {});
    };
    page.on('dialog', stay);
    try {
      await pressThroughX(page, x.display, key);
      // The question found in the window's picture, or time for one to come.
      for (const end = Date.now() + QUESTION_MS; ASKS_FIRST && !questions && Date.now() < end;)
        await page.waitForTimeout(100);
      await page.waitForTimeout(SETTLE_MS);
    } finally {
      page.off('dialog', stay);
    }
    assert.equal(questions, ASKS_FIRST ? 1 : 0, 'the questions asked');
    assert.equal(await page.evaluate(() => window.sameDocument === true), true,
                 'the page reloaded');
    await waitForAnswer(page, answer);
    // The game still has the keyboard.
    await pressThroughX(page, x.display, '7');
    await waitForAnswer(page, answer + '7');
    await server.close();
  });
}

// Caps Lock as the X server turns it on and off, shown in the answer field
// at once: well within the 3 s allowed here (the fault is for good, until
// another key).
const CAPS_SHOWN_MS = 3000;
test('Caps Lock turned on and off from the keyboard shows at once', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await answerField(page);
  await waitForText(page, 'minúscula');
  try {
    await pressThroughX(page, x.display, 'CapsLock');
    await waitForText(page, 'MAYUSCULA', CAPS_SHOWN_MS);
  } finally {
    await pressThroughX(page, x.display, 'CapsLock');
  }
  await waitForText(page, 'minúscula', CAPS_SHOWN_MS);
  await server.close();
});
