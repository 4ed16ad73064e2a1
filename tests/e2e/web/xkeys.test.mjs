// Keys through the X server (xdotool under an Xvfb of the suite's own), as a
// keyboard sends them, reach the game in each engine, shown in a window:
// what the tests of a browser's own shortcuts, and of Caps Lock as the X
// server turns it, are sent with.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {after, test} from 'node:test';

import {catchNumber, knownFault, openBrowser, openPage, servePage, skipSuite, waitForAnswer,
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

// F5 is the answer field's "borra": it clears the field, and the page stays.
test('F5 from the keyboard clears the answer, the page kept', {
  skip,
  // WebKitGTK reloads the page on the key's way to it: the game is lost.
  todo: knownFault(['webkit'], 'F5 and Ctrl+R reload the page in the middle of a game'),
}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await answerField(page);
  await page.evaluate(() => {
    window.sameDocument = true;
  });
  await pressThroughX(page, x.display, '4', '2');
  await waitForAnswer(page, '42');
  await pressThroughX(page, x.display, 'F5');
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.sameDocument === true), true, 'the page reloaded');
  await waitForAnswer(page, '');
  await server.close();
});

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
