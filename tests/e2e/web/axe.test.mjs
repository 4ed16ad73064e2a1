// axe-core (npm, pinned in package-lock.json) on every screen of the page:
// no violation of any of its rules, best practices included; on the page
// before the program runs, with the record of games under the canvas, and
// once the program is over.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {after, test} from 'node:test';

import {BAR_HELP, catchNumber, ENGINE, openBrowser, openPage, servePage, waitForAnswer, waitForRow,
        waitForText} from '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const AXE = skip ? '' : createRequire(import.meta.url).resolve('axe-core/axe.min.js');

// Every rule axe has, each violation as its rule and the elements it found;
// axe put in the page as a script of its own, as any engine runs one.
async function violations(page) {
  if (!await page.evaluate(() => 'axe' in window)) {
    await page.evaluate(source => {
      const script = document.createElement('script');
      script.textContent = source;
      document.head.append(script);
    }, readFileSync(AXE, 'utf8'));
  }
  return page.evaluate(async () => {
    const results = await axe.run(document, {resultTypes: ['violations']});
    return results.violations.map(v => `${v.id}: ${v.nodes.map(n => n.target.join(' ')).join(', ')}`);
  });
}

async function noViolations(page, screen) {
  assert.deepEqual(await violations(page), [], screen);
}

const HEADER = 'fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,' +
               'total,edicion';
const EARLIER = `${HEADER}\n2026-01-02T10:00:00+01:00,Baja,3,7,5,6,20,web\n`;

test('no screen of the page breaks a rule of axe', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url, {script: `
      localStorage.setItem('localStorage/memorilux/historial.csv', ${JSON.stringify(EARLIER)});`});
  await page.waitForSelector('#partidas', {state: 'visible'});
  await waitForRow(page, 22, BAR_HELP);
  await noViolations(page, 'the main menu\'s bar, the record under it');

  // The screens, each reached by its keys, checked once it shows.
  const screens = [
    {keys: ['ArrowLeft', 'Enter'], shows: 'Objetivo del juego', what: 'the help\'s list'},
    {keys: ['Enter'], shows: 'Pulsa una tecla para continuar', what: 'a help page'},
    {keys: ['Space', 'Escape', 'ArrowLeft', 'ArrowLeft', 'Enter'], shows: 'Dificultad',
     what: 'the options'},
    {keys: ['ArrowDown', 'Enter'], shows: 'Elige la dificultad:', what: 'the difficulty list'},
    {keys: ['Escape', 'Escape', 'ArrowLeft', 'Enter'],
     shows: 'Debes elegir la longitud del primer número:', what: 'the chooser'},
  ];
  for (const {keys, shows, what} of screens) {
    for (const key of keys) await page.keyboard.press(key);
    await waitForText(page, shows);
    await noViolations(page, what);
  }
  await page.keyboard.press('Enter');
  for (let play = 1; play <= 7; ++play) {
    const number = await catchNumber(page);
    if (play === 1) await noViolations(page, 'the number shown');
    await page.keyboard.type(number);
    await waitForAnswer(page, number);
    if (play === 1) await noViolations(page, 'the answer field');
    if (play === 2) {
      await page.keyboard.press('Escape');
      await waitForText(page, '¿Quieres abandonar esta partida?');
      await noViolations(page, 'a question');
      await page.keyboard.press('n');
      await waitForAnswer(page, '');
      await page.keyboard.type(number);
      await waitForAnswer(page, number);
    }
    await page.keyboard.press('Enter');
  }
  await waitForText(page, '¿Quieres jugar otra partida?');
  await noViolations(page, 'the results');
  await page.keyboard.press('n');
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('Escape');
  await waitForText(page, '¿Quieres terminar el programa?');
  await page.keyboard.press('s');
  await page.waitForSelector('#fin', {state: 'visible'});
  await noViolations(page, 'the end, the summary and the button to play again');
  await server.close();
});

test('the page breaks no rule of axe before its program runs', {skip}, async () => {
  // The program's script never comes: the page as it stands while it loads.
  // WebKit's driver gives a page back only once it is loaded: there the
  // script comes, and runs nothing.
  const never = ENGINE === 'webkit' ?
      (request, response) => response.writeHead(200, {'Content-Type': 'text/javascript'}).end() :
      () => {};
  const server = await servePage({routes: {'memorilux.js': never}});
  const page = await openPage(browser, server.url, {shown: null});
  await noViolations(page, 'the page loading');
  await server.close();
});
