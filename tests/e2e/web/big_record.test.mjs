// A large record of games (13.5 MB, as years of games or a record grown by
// hand make it) never keeps the page from starting: the page reads it in
// pieces, whole, its bad lines skipped and counted, its bests right.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, openBrowser, openPage, servePage, waitForRow} from
    '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const HEADER = 'fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,' +
               'total,edicion';
const GAMES = 295000, BAD_EVERY = 60000;  // 5 bad lines
const BEST_AT = 123456;                   // the best game, all seven right

function bigRecord() {
  const lines = [HEADER];
  for (let i = 0; i < GAMES; ++i) {
    const day = String(1 + i % 28).padStart(2, '0');
    lines.push(i === BEST_AT ? `2026-02-${day}T10:00:00+01:00,Baja,3,7,7,7,50,web` :
                               `2026-02-${day}T10:00:00+01:00,Baja,3,7,5,6,20,web`);
    if (i % BAD_EVERY === 0) lines.push('esto no es una partida,,,');
  }
  return lines.join('\n') + '\n';
}

test('a record of 13.5 MB is read whole and the page starts', {skip}, async () => {
  const text = bigRecord();
  assert.ok(text.length > 13.5e6, `${text.length} bytes`);
  const server = await servePage();
  const context = await browser.newContext();
  // Stored by a page of the site before the game's own scripts run.
  const setUp = await context.newPage();
  await setUp.goto(server.url + 'sin-juego');
  await setUp.evaluate(text => new Promise((done, failed) => {
    // As page/record.js keeps it: the site's database, a text under its path.
    const opening = indexedDB.open('memorilux', 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('historial');
    opening.onerror = () => failed(opening.error);
    opening.onsuccess = () => {
      const adding = opening.result.transaction('historial', 'readwrite');
      adding.objectStore('historial').put(text, 'localStorage/memorilux/historial.csv');
      adding.oncomplete = () => {
        opening.result.close();
        done();
      };
      adding.onabort = () => failed(adding.error);
    };
  }), text);
  await setUp.close();

  const page = await openPage(browser, server.url, {context});
  await waitForRow(page, 22, BAR_HELP);
  await page.waitForSelector('#informe', {state: 'visible', timeout: 20000});
  const report = await page.textContent('#informe');
  assert.match(report, new RegExp(`^Historial: ${GAMES} partidas\\.`));
  assert.match(report, /Se han saltado 5 líneas que no se pueden leer\./);
  assert.match(report, new RegExp(`\\nBaja +${GAMES} +50 +7\\n`));
  assert.deepEqual(page.problems, []);
  await context.close();
  await server.close();
});
