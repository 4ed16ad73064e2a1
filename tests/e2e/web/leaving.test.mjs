// Leaving the page asks first while a game or any screen but the main
// menu's bar is up: the browser's own question (beforeunload), which a
// browser's key for reloading (F5, Ctrl+R in WebKitGTK, before the page sees
// the key) meets too. At the bar, or once the program is over, the page
// goes without a word.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, catchNumber, ENGINE, openBrowser, openPage, servePage, waitForRow, waitForText} from
    '../../support/web/page.mjs';

// W3C WebDriver (WebKitGTK's) never shows a test the question: it has no
// dialog events, and its navigations and closing skip beforeunload's prompt.
const NO_QUESTION = ENGINE === 'webkit' ?
    'WebKitGTK\'s WebDriver neither shows nor answers the beforeunload question' : '';
const {browser, skip} = NO_QUESTION ? {browser: null, skip: NO_QUESTION} : await openBrowser();
after(() => browser && browser.close());

// Whether closing the page asks first: the question is turned down, and the
// page stays when it came.
async function closingAsks(page) {
  let asked = false;
  const onDialog = dialog => {
    asked = dialog.type() === 'beforeunload';
    dialog.dismiss().catch(() => {});
  };
  page.on('dialog', onDialog);
  const closed = new Promise(done => page.once('close', () => done(true)));
  await page.close({runBeforeUnload: true});
  const gone = await Promise.race([closed, new Promise(later => setTimeout(() => later(false), 1000))]);
  page.off('dialog', onDialog);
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
  let asked = false;
  page.on('dialog', dialog => {
    asked = dialog.type() === 'beforeunload';
    dialog.dismiss().catch(() => {});
  });
  await page.evaluate(() => setTimeout(() => location.reload()));
  await page.waitForTimeout(500);
  assert.ok(asked, 'the page asked');
  await page.keyboard.press('Enter');
  assert.match(await catchNumber(page), /^[0-9]{3}$/);
  await server.close();
});
