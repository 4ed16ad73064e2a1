// The record of games in the page: off at first, nothing stored; with the
// checkbox on, a finished game is one line in the page's storage, and the
// page shows it under the canvas, after a reload too, as --historial does.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {cells, openBrowser, openPage, playGame, screen, servePage, TITLE, waitForText} from
    '../../support/web/page.mjs';
import {storedRecords, waitForRecords} from '../../support/web/watch.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const HEADER = 'fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,' +
               'total,edicion';
const stored = storedRecords;

test('with the checkbox off a finished game is stored nowhere', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  assert.equal(await page.isChecked('#historial'), false);
  await playGame(page, number => number);
  await page.keyboard.press('n');
  await page.waitForTimeout(200);
  assert.deepEqual(await stored(page), {});
  assert.match(await page.textContent('#informe'), /^No hay partidas en el historial/);
  await server.close();
});

test('with the checkbox on a finished game is kept, and shown after a reload', {skip},
     async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await page.check('#historial');
  await playGame(page, number => number);
  const total = cells(await screen(page), 15, 45, 5);
  await page.keyboard.press('n');

  const record = Object.values(await waitForRecords(page));
  assert.equal(record.length, 1);
  const lines = record[0].split('\n');
  assert.equal(lines.length, 3, 'the header, one game and the line end');
  assert.equal(lines[0], HEADER);
  // Seven plays right from 3 digits, the longest Baja's 7, the table's total.
  const line = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d,Baja,3,7,7,7,(\d+),web$/;
  assert.match(lines[1], line);
  assert.equal(lines[1].match(line)[1], total);

  await page.reload();
  await page.waitForFunction(() => !document.getElementById('partidas').hidden);
  const report = await page.textContent('#informe');
  assert.match(report, /^Historial: 1 partida\./);
  assert.match(report, new RegExp(`\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d  Baja +3 +7 +7 +7 +${total} web\n`));
  // The choice is the player's each time the page opens: off again.
  assert.equal(await page.isChecked('#historial'), false);
  await server.close();
});

// The page reads its records before the program starts, here for the 3 s it
// gives a database that never opens. The program's WebAssembly is there
// meanwhile but not yet started: a tick of the checkbox then, which would
// call it, leaves the box as it was; once the program runs the box takes it.
test('the checkbox ticked before the program has started stays as it was', {skip},
     async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url, {shown: null, script: `
    IDBFactory.prototype.open = function () {
      return {};
    };`});
  await page.waitForFunction(() => window.Module && Module.asm);
  assert.equal(await page.evaluate(() => Boolean(Module.calledRun)), false);
  await page.click('#historial');
  assert.equal(await page.isChecked('#historial'), false);
  await waitForText(page, TITLE, 10000);
  assert.equal(await page.isChecked('#historial'), false);
  await page.click('#historial');
  assert.equal(await page.isChecked('#historial'), true);
  assert.equal(await page.evaluate(() => Module._web_history_on() !== 0), true);
  await server.close();
});

test('with the browser\'s storage full the game goes on, the record kept as it was', {skip},
     async () => {
  const server = await servePage();
  const earlier = `${HEADER}\n2026-01-02T10:00:00+01:00,Baja,3,7,5,6,20,web\n`;
  const page = await openPage(browser, server.url, {script: `
    localStorage.setItem('localStorage/memorilux/historial.csv', ${JSON.stringify(earlier)});
    IDBObjectStore.prototype.put = () => {
      throw new DOMException('lleno', 'QuotaExceededError');
    };`});
  await page.check('#historial');
  await playGame(page, number => number);
  await page.keyboard.press('n');
  await page.keyboard.press('Escape');
  await waitForText(page, '¿Quieres terminar el programa?');
  await page.keyboard.press('s');
  await page.waitForSelector('#fin', {state: 'visible'});
  assert.match(await page.textContent('#resumen'),
               / La partida no se guardó en el historial: no queda sitio en el almacenamiento del navegador\.$/);
  assert.deepEqual(Object.values(await stored(page)), [earlier]);
  assert.match(await page.textContent('#informe'), /^Historial: 1 partida\./);
  await server.close();
});
