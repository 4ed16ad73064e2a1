// A whole game in the page, each number read off its screen while it is
// shown and typed back, right and wrong; its results table; then Salida: the
// last screen kept, the session's summary line under it, and the button that
// plays again.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {catchNumber, cells, openBrowser, openPage, playGame, screen, servePage, TITLE, waitForGone,
        waitForText} from '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

// Another number as long: its first digit changed.
function wrong(number) {
  return (number[0] === '9' ? '1' : String(Number(number[0]) + 1)) + number.slice(1);
}

test('a game typed back right and wrong, its table, and the summary on leaving', {skip},
     async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  const numbers = await playGame(page, (n, play) => play === 2 || play === 5 ? wrong(n) : n);

  // Lengths from 3: right 4, wrong 3, right 4, right 5, wrong 4, right 5, right.
  const lengths = [3, 4, 3, 4, 5, 4, 5];
  const points = ['2', '-3', '2', '3', '-2', '3', '5'];
  const totals = ['2', '-1', '1', '4', '2', '5', '10'];
  const table = await screen(page);
  for (let i = 0; i < 7; ++i) {
    const row = 7 + i, wrongly = i === 1 || i === 4;
    assert.equal(numbers[i].length, lengths[i], `play ${i + 1}`);
    assert.equal(cells(table, row, 7, 2), String(i + 1));
    assert.equal(cells(table, row, 15, 15), numbers[i]);
    assert.equal(cells(table, row, 30, 15), wrongly ? wrong(numbers[i]) : numbers[i]);
    assert.equal(cells(table, row, 47, 2), wrongly ? 'No' : 'Sí');
    assert.equal(cells(table, row, 57, 3), points[i]);
    assert.equal(cells(table, row, 67, 4), totals[i]);
  }
  assert.equal(cells(table, 15, 27, 30), 'Puntos obtenidos: 10');

  // No more games, and out by Esc and yes.
  await page.keyboard.press('n');
  await waitForGone(page, 'Resultado de la partida');
  await page.keyboard.press('Escape');
  await waitForText(page, '¿Quieres terminar el programa?');
  await page.keyboard.press('s');
  await page.waitForSelector('#fin', {state: 'visible'});
  assert.equal(await page.textContent('#resumen'),
               'Partidas: 1. Mejor total: 10 puntos. Número más largo acertado: 5 cifras.');
  const last = await screen(page);
  assert.ok(last[0].includes(TITLE), 'the last screen is kept');
  assert.ok(!last.some(row => row.includes('¿Quieres terminar el programa?')),
            'the question the program cleared is gone');

  // Playing again is the page anew.
  await page.evaluate(() => {
    window.beforePlayingAgain = true;
  });
  await page.click('#otra');
  await page.waitForFunction(() => !window.beforePlayingAgain);
  await waitForText(page, TITLE);
  assert.equal(await page.isVisible('#fin'), false);
  await server.close();
});

test('a hidden tab doesn\'t use up the number\'s second', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url, {script: () => {
    window.tabHidden = false;
    Object.defineProperty(document, 'visibilityState',
                          {get: () => window.tabHidden ? 'hidden' : 'visible'});
  }});
  const hide = hidden => page.evaluate(hidden => {
    window.tabHidden = hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  const shown = async () => cells(await screen(page), 8, 28, 1) === '╔';
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  await catchNumber(page);
  await hide(true);
  await page.waitForTimeout(1500);
  assert.ok(await shown(), 'the number stays while the tab is hidden');
  await hide(false);
  const back = Date.now();
  await waitForGone(page, '╔');
  const seen = Date.now() - back;
  assert.ok(seen > 100, `the number went ${seen} ms after the tab came back`);
  await server.close();
});
