// A player who can't see plays a whole session from what the page gives a
// screen reader alone: what its live region says, in order, and its
// accessibility tree (the document's title, the results as a table, the
// help's text, the page's controls) where the engine gives one to read
// (Chromium). Nothing of the canvas or of the program's screen readout is
// read.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {openBrowser, servePage} from '../../support/web/page.mjs';
import {accessibilityTree, NO_TREE, openListening, tablesOf} from '../../support/web/listen.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const MAIN_MENU = 'Memorilux — Menú principal', GAME = 'Memorilux — Juego';
const RESULTS = 'Memorilux — Resultados', HELP = 'Memorilux — Explica';
const OPTIONS = 'Memorilux — Opciones';
const YES_NO = 'ENTER, s: Sí. ESC, n: No';
const GAME_INTRO = 'Vas a jugar una partida de Memorilux. Aparecerán distintos números durante ' +
    'un segundo, que deberás recordar a continuación. Si aciertas, el siguiente número será más ' +
    'largo, y si fallas, más corto. Mantén la concentración hasta el final de la partida. Debes ' +
    'elegir la longitud del primer número:';
const HELP_INTRO = 'Puedes pedir explicación sobre diferentes aspectos de este programa. Elige ' +
    'el que desees y pulsa ESC cuando hayas terminado.';
const HELP_PAGE_1 = 'Este juego pretende estimular la memoria visual inmediata.';

// The screens before the game, each reached by a key, and what is said
// when it appears, with the document's title then.
const TO_THE_GAME = [
  {key: null, says: 'Leyendo configuración... Espera un momento, por favor.', title: 'Memorilux'},
  {key: null, says: 'Elige una de las opciones. Juego, 3 de 4', title: MAIN_MENU},
  {key: 'Enter', says: `${GAME_INTRO} 3`, title: GAME},
];
// Lengths from 3, right and wrong, and the points of each play.
const PLAYS = [
  {length: 3, right: true, points: '2', total: '2'},
  {length: 4, right: false, points: '-3', total: '-1'},
  {length: 3, right: true, points: '2', total: '1'},
  {length: 4, right: true, points: '3', total: '4'},
  {length: 5, right: false, points: '-2', total: '2'},
  {length: 4, right: true, points: '3', total: '5'},
  {length: 5, right: true, points: '5', total: '10'},
];
// The difficulty's list as the page's text holds it, over the options' list
// still drawn: each item with its place among all, the one chosen marked.
const DIFFICULTIES = [
  {text: 'Baja, 7 jugadas, Longitud máxima 7', current: false, place: '1', of: '3'},
  {text: 'Media, 10 jugadas, Longitud máxima 10', current: true, place: '2', of: '3'},
  {text: 'Alta, 12 jugadas, Longitud máxima 12', current: false, place: '3', of: '3'},
];
// After the game: the results, the help and its first page, the options and
// the difficulty changed, and out.
const AFTER_THE_GAME = [
  {key: 'n', says: 'Elige una de las opciones. Juego, 3 de 4', title: MAIN_MENU},
  {key: 'ArrowLeft', says: 'Explica, 2 de 4', title: MAIN_MENU},
  {key: 'Enter', says: `${HELP_INTRO} Elige una de las opciones. Objetivo del juego, 1 de 4`,
   title: HELP},
  {key: 'Enter', says: new RegExp(`^${HELP_PAGE_1} .* Pulsa una tecla para continuar:$`),
   title: HELP, helpPage: true},
  {key: 'Space', says: `${HELP_INTRO} Elige una de las opciones. Manejo de las opciones, 2 de 4`,
   title: HELP},
  {key: 'Escape', says: 'Elige una de las opciones. Explica, 2 de 4', title: MAIN_MENU},
  {key: 'ArrowLeft', says: 'Salida, 1 de 4', title: MAIN_MENU},
  {key: 'ArrowLeft', says: 'Opciones, 4 de 4', title: MAIN_MENU},
  {key: 'Enter', says: 'Elige una de las opciones. Sonido, Apagado, 1 de 2', title: OPTIONS},
  {key: 'ArrowDown', says: 'Dificultad, Baja, 2 de 2', title: OPTIONS},
  {key: 'Enter', says: 'Elige la dificultad: Baja, 7 jugadas, Longitud máxima 7, 1 de 3',
   title: OPTIONS},
  {key: 'ArrowDown', says: 'Media, 10 jugadas, Longitud máxima 10, 2 de 3', title: OPTIONS,
   items: DIFFICULTIES},
  {key: 'Enter', says: 'Dificultad, Media, 2 de 2', title: OPTIONS},
  {key: 'Escape', says: 'Elige una de las opciones. Opciones, 4 de 4', title: MAIN_MENU},
  {key: 'Escape', says: `¿Quieres terminar el programa? ${YES_NO}`, title: MAIN_MENU},
];

// Another number as long: its first digit changed.
function wrong(number) {
  return (number[0] === '9' ? '1' : String(Number(number[0]) + 1)) + number.slice(1);
}

// The page's name as a reader has it: the tree's root's, or where there is
// no tree the document's title.
async function title(page) {
  if (NO_TREE) return page.evaluate(() => document.title);
  const tree = await accessibilityTree(page);
  return tree.name(tree.root);
}

// The menu's items in the screen's hidden text.
function shownItems(page) {
  return page.evaluate(() => [...document.querySelectorAll('#pantalla-texto li')].map(li => ({
    text: li.textContent,
    current: li.getAttribute('aria-current') === 'true',
    place: li.getAttribute('aria-posinset'),
    of: li.getAttribute('aria-setsize'),
  })));
}

async function hear(page, {key, says, title: expected, items}, what) {
  if (key) await page.keyboard.press(key);
  const heard = await page.next();
  if (says instanceof RegExp) assert.match(heard.text, says, what);
  else assert.equal(heard.text, says, what);
  assert.equal(heard.title, expected, `${what}: the title`);
  if (items) assert.deepEqual(await shownItems(page), items, `${what}: the items`);
}

test('a whole session played from what a screen reader is given', {skip}, async t => {
  const server = await servePage();
  const page = await openListening(browser, server.url);

  // The page as a reader finds it: the game's field, its picture, the controls.
  if (!NO_TREE) {
    const tree = await accessibilityTree(page);
    assert.equal(tree.find('application', 'Memorilux: el juego, con el teclado').length, 1);
    assert.equal(tree.find('image', 'Pantalla del juego').length, 1);
    assert.equal(tree.find('textbox', 'Teclado del juego').length, 1);
    assert.equal(tree.find('checkbox', 'Guardar el historial').length, 1);
    assert.equal(tree.find('button', 'Pantalla completa').length, 1);
  }

  for (const screen of TO_THE_GAME) await hear(page, screen, `before the game: ${screen.says}`);
  assert.equal(await title(page), GAME, 'the tree\'s title');
  await page.keyboard.press('Enter');

  const numbers = [], typed = [];
  for (const [i, play] of PLAYS.entries()) {
    const shown = await page.next();
    assert.match(shown.text, new RegExp(`^[0-9]{${play.length}}$`), `play ${i + 1}: the number`);
    assert.equal(shown.title, GAME);
    const field = await page.next();
    assert.equal(field.text, 'Escribe el número', `play ${i + 1}`);
    // Said as it is shown: a second before the field that follows it.
    assert.ok(field.at - shown.at >= 950, `play ${i + 1}: said ${field.at - shown.at} ms before`);
    numbers.push(shown.text);
    const answer = play.right ? shown.text : wrong(shown.text);
    typed.push(answer);
    // Each digit typed is said, the field as it then is.
    for (let n = 1; n <= answer.length; ++n) {
      await page.keyboard.type(answer[n - 1]);
      assert.equal((await page.next()).text, answer.slice(0, n), `play ${i + 1}, typing`);
    }
    await page.keyboard.press('Enter');
  }

  const results = await page.next();
  assert.equal(results.text, `Resultado de la partida. Puntos obtenidos: 10. ` +
                             `¿Quieres jugar otra partida? ${YES_NO}`);
  assert.equal(await title(page), RESULTS);
  // The table, cell by cell, as a reader walks it.
  if (!NO_TREE) {
    const tables = await tablesOf(page);
    assert.equal(tables.length, 1);
    assert.equal(tables[0].name, 'Resultado de la partida');
    const [headers, ...rows] = tables[0].rows;
    assert.deepEqual(headers,
                     ['Jugada', 'Propuesto', 'Contestado', 'Acierto', 'Puntos', 'Acumulado']);
    assert.deepEqual(rows, [
      ...PLAYS.map((play, i) => [String(i + 1), numbers[i], typed[i], play.right ? 'Sí' : 'No',
                                 play.points, play.total]),
      ['Puntos obtenidos:', '10'],
    ]);
  }

  for (const screen of AFTER_THE_GAME) {
    await hear(page, screen, `after the game: ${screen.key}`);
    if (NO_TREE) continue;
    if (screen.helpPage) {
      const tree = await accessibilityTree(page);
      assert.ok(tree.find('paragraph').some(p => tree.text(p).startsWith(HELP_PAGE_1)),
                'the help page as text');
    }
    // The table is there while the results are.
    assert.deepEqual(await tablesOf(page), [], `after the game: ${screen.key}: no table`);
  }
  await page.keyboard.press('s');
  await page.waitForSelector('#fin', {state: 'visible'});
  if (!NO_TREE) {
    const end = await accessibilityTree(page);
    assert.equal(end.find('button', 'Jugar otra vez').length, 1);
  }
  // Said once each: nothing more, the cursor's blinks included.
  await page.waitForTimeout(600);
  assert.deepEqual(await page.unheard(), []);
  assert.deepEqual(await page.pageErrors(), []);
  await server.close();
  // What of the session only a tree shows, said so where there is none.
  if (NO_TREE) await t.test('the session\'s accessibility tree', {skip: NO_TREE}, () => {});
});

test('while a screen waits, its cursor blinking, nothing more is said', {skip}, async () => {
  const server = await servePage();
  const page = await openListening(browser, server.url);
  for (const screen of TO_THE_GAME) await hear(page, screen, screen.says);
  // The chooser's cursor blinks every 229 ms: two seconds of it.
  await page.waitForTimeout(2000);
  assert.deepEqual(await page.unheard(), []);
  await page.keyboard.press('ArrowUp');
  assert.equal((await page.next()).text, '4', 'the chooser\'s new value alone');
  await server.close();
});
