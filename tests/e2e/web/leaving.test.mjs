// Leaving the page asks first while a game or any screen but the main
// menu's bar is up: the browser's own question (beforeunload), which a
// browser's key for reloading (F5, Ctrl+R in WebKitGTK's MiniBrowser, before
// the page sees the key) meets too. At the bar, or once the program is over, the page
// goes without a word.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {after, test} from 'node:test';

import {engineMissing} from '../../support/web/engines.mjs';
import {launchMiniBrowser, miniBrowserMissing} from '../../support/web/minibrowser.mjs';
import {BAR_HELP, catchNumber, ENGINE, openBrowser, openPage, servePage, skipSuite, waitForRow,
        waitForText} from '../../support/web/page.mjs';
import {startXvfb, XVFB} from '../../support/web/xserver.mjs';

// W3C WebDriver (WebKitGTK's) never shows a test the question: it has no
// dialog events, and an automated browser leaves the page unasked. WebKitGTK
// is its MiniBrowser as a person runs it, under an X server of the suite's own.
async function openPersonsBrowser() {
  const why = (await engineMissing(ENGINE)) || miniBrowserMissing() ||
              (existsSync(XVFB) ? '' : `no ${XVFB}`);
  if (why) return {browser: null, skip: skipSuite(why)};
  const x = await startXvfb();
  return {browser: launchMiniBrowser({display: x.display}), skip: false};
}
const {browser, skip} = ENGINE === 'webkit' ? await openPersonsBrowser() : await openBrowser();
after(() => browser && browser.close());

// The question, or the page gone, comes within this time (WebKitGTK's too,
// seen only in its window's picture); once it is turned down, the page
// stays for at least the second after.
const QUESTION_MS = 5000, STAYS_MS = 1000;

// asked: true once the question has come and been turned down, false when
// none came within QUESTION_MS; stop(): no longer looked for.
function questionTurnedDown(page) {
  let stop;
  const asked = new Promise(done => {
    const onDialog = dialog => {
      if (dialog.type() !== 'beforeunload') return;
      dialog.dismiss().catch(() => {}).then(() => done(true));
    };
    const timer = setTimeout(() => done(false), QUESTION_MS);
    page.on('dialog', onDialog);
    stop = () => {
      clearTimeout(timer);
      page.off('dialog', onDialog);
      done(false);
    };
  });
  return {asked, stop};
}

// Whether closing the page asks first: the question is turned down, and the
// page stays when it came.
async function closingAsks(page) {
  const question = questionTurnedDown(page);
  const closed = new Promise(done => page.once('close', () => done(true)));
  await page.close({runBeforeUnload: true});
  const asked = await Promise.race([question.asked, closed.then(() => false)]);
  question.stop();
  const gone = await Promise.race([closed, new Promise(later => setTimeout(() => later(false),
                                                                           STAYS_MS))]);
  assert.equal(gone, !asked, 'the page went when not asked, stayed when asked');
  return asked;
}

const SCREENS = [
  {what: 'the main menu\'s bar', asks: false, reach: async () => {}},
  {what: 'a game in play', asks: true, reach: async page => {
    await page.keyboard.press('Enter');
    await waitForText(page, 'Debes elegir la longitud del primer número:');
    await page.keyboard.press('Enter');
    await catchNumber(page);
  }},
  {what: 'the options', asks: true, reach: async page => {
    await page.keyboard.press('o');
    await waitForText(page, 'Sonido');
  }},
  {what: 'the exit question', asks: true, reach: async page => {
    await page.keyboard.press('Escape');
    await waitForText(page, '¿Quieres terminar el programa?');
  }},
  {what: 'the end of the program', asks: false, reach: async page => {
    await page.keyboard.press('Escape');
    await waitForText(page, '¿Quieres terminar el programa?');
    await page.keyboard.press('s');
    await page.waitForSelector('#fin', {state: 'visible'});
  }},
];

for (const s of SCREENS) {
  test(`leaving the page at ${s.what} ${s.asks ? 'asks first' : 'asks nothing'}`, {skip},
       async () => {
    const server = await servePage();
    const page = await openPage(browser, server.url);
    await waitForRow(page, 22, BAR_HELP);
    // A key first: a browser asks only on a page the player has used.
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowLeft');
    await s.reach(page);
    assert.equal(await closingAsks(page), s.asks);
    await server.close();
  });
}

test('reloading in a game asks first, and the game goes on when the player stays', {skip},
     async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  const question = questionTurnedDown(page);
  await page.evaluate(() => setTimeout(() => location.reload()));
  const asked = await question.asked;
  question.stop();
  assert.ok(asked, 'the page asked');
  await page.keyboard.press('Enter');
  assert.match(await catchNumber(page), /^[0-9]{3}$/);
  await server.close();
});
