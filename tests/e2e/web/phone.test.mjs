// The whole game played by touch alone on phones and a tablet as Chromium
// emulates them: the on-screen keys tapped, the phone's keyboard typing as
// phones type (text inserted, a line break, a deletion, a composition),
// never a key event. The same session in WebKitGTK, every iPhone's engine,
// in a phone-sized window: the bar shown from the header, its keys clicked
// (its driver has no touch), the text inserted by the browser's editing.
// At each screen the bar offers the keys that screen takes and no others,
// and no focus outline is drawn around the game the fingers play. With
// MEMORILUX_PHONE_SCREENSHOTS set to a folder, Chromium's play, a help page
// and the results of each profile are shot there (docs/screenshot-phone-*.png).
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, test} from 'node:test';

import {BAR_HELP, catchNumber, cells, ENGINE, openPage, screen, servePage, waitForAnswer,
        waitForGone, waitForRow, waitForText, waitUntil} from '../../support/web/page.mjs';
import {barLabels, clickOn, openPhoneBrowser, phoneContext, phoneKeyboard, PROFILES,
        tapKey} from '../../support/web/touch.mjs';

const {browser, skip} = await openPhoneBrowser();
after(() => browser && browser.close());
const SHOTS = process.env.MEMORILUX_PHONE_SCREENSHOTS || '';
const WEBKIT = ENGINE === 'webkit';
// The tests of Chromium's alone: its emulation of a phone, its touch events.
const chromiumAlone = skip || (WEBKIT && 'Chromium\'s alone: a phone it emulates');

// Each screen's on-screen keys, as labelled, in the bar's order.
const BAR = {
  mainBar: ['←', '→', 'ENTER', 'ESC'],
  list: ['↑', '↓', 'ENTER', 'ESC'],
  helpPage: ['ENTER', 'ESC'],
  chooser: ['←', '→', '↑', '↓', 'INICIO', 'FIN', 'F4', 'ENTER', 'ESC'],
  answer: ['←', '→', 'INICIO', 'FIN', 'INS', 'SUPR', '⌫', 'F4', 'F5', '123', 'ENTER', 'ESC'],
  question: ['SÍ', 'NO'],
  numberShown: [],
};
// What the phone's keyboard is asked for on those screens.
const NUMBER_PAD = {inputMode: 'numeric', enterKeyHint: 'done'};
const TEXT_KEYBOARD = {inputMode: 'text', enterKeyHint: 'enter'};

async function barIs(page, screenName, keyboard) {
  const want = JSON.stringify(BAR[screenName]);
  await page.waitForFunction(want => JSON.stringify(
      [...document.querySelectorAll('#barra button')].map(key => key.textContent)) === want, want)
      .catch(() => {});
  assert.deepEqual(await barLabels(page), BAR[screenName], `the bar on the ${screenName}`);
  if (keyboard) {
    assert.deepEqual(await page.evaluate(() => {
      const field = document.getElementById('teclado');
      return {inputMode: field.inputMode, enterKeyHint: field.enterKeyHint};
    }), keyboard, `the phone's keyboard on the ${screenName}`);
  }
}

// Every key of the bar at least 44 CSS px across and high, none outside the screen.
async function keysBigEnough(page, viewport) {
  const boxes = await page.evaluate(() => [...document.querySelectorAll('#barra button')].map(
      key => key.getBoundingClientRect().toJSON()));
  for (const box of boxes) {
    assert.ok(box.width >= 44 && box.height >= 44, `a key of ${box.width}x${box.height}`);
    assert.ok(box.left >= 0 && box.right <= viewport.width + 0.5 && box.bottom <= viewport.height + 0.5,
              `a key at ${box.left},${box.top} to ${box.right},${box.bottom}`);
  }
}

// Counts the key events the page hears that a phone's keyboard doesn't send
// (it sends 229, "Unidentified"), and notes the page's audio being made.
function watchKeysAndSound() {
  window.keyEvents = 0;
  window.addEventListener('keydown', event => {
    if (event.keyCode !== 229) ++window.keyEvents;
  }, true);
  window.soundMade = false;
  const Made = window.AudioContext;
  window.AudioContext = function(...args) {
    window.soundMade = true;
    return new Made(...args);
  };
}

const lengthShown = rows => cells(rows, 15, 40, 2);
// Another number as long: its first digit changed.
const wrong = number => (number[0] === '9' ? '1' : String(Number(number[0]) + 1)) + number.slice(1);

// The game's field has the focus, and no outline is drawn around the game
// (it shows for the keyboard, not for fingers).
async function noOutline(page, what) {
  assert.deepEqual(await page.evaluate(() => [
    document.activeElement.id, document.hasFocus(),
    getComputedStyle(document.getElementById('juego')).outlineStyle]), ['teclado', true, 'none'],
                   `the game's field focused, the game not outlined, ${what}`);
}

async function shoot(page, profile, what) {
  if (SHOTS && !WEBKIT) {
    await page.screenshot({path: path.join(SHOTS, `screenshot-phone-${profile.viewport.width}x${profile.viewport.height}-${what}.png`),
                           scale: 'css'});
  }
}

// Chromium's phones and tablet, each as it emulates it; WebKitGTK's window
// of a small phone's size, held upright and sideways.
const SESSIONS = WEBKIT ?
    PROFILES.slice(0, 2).map(({viewport}) => ({viewport, title:
        `in WebKitGTK's window of ${viewport.width}x${viewport.height} the whole game is ` +
        'played by the bar\'s keys clicked'})) :
    PROFILES.map(profile => ({...profile,
                              title: `on ${profile.name} the whole game is played by touch`}));

for (const profile of SESSIONS) {
  test(profile.title, {skip}, async () => {
    const server = await servePage();
    const context = await phoneContext(browser, profile);
    const page = await openPage(browser, server.url, {context, script: watchKeysAndSound});
    const keyboard = await phoneKeyboard(page);
    await waitForRow(page, 22, BAR_HELP);
    assert.equal(await page.evaluate(() => window.soundMade), false);
    if (WEBKIT) {
      // No finger has touched this screen: the header's control shows the keys.
      assert.equal(await page.isVisible('#barra'), false);
      await clickOn(page, '#teclas');
    } else {
      await noOutline(page, 'on a phone before a touch');
    }
    await barIs(page, 'mainBar', TEXT_KEYBOARD);
    await keysBigEnough(page, profile.viewport);

    // A Baja game, its first length raised from 3 with the bar's arrow.
    await tapKey(page, 'ENTER');
    await waitForText(page, 'Debes elegir la longitud del primer número:');
    assert.equal(await page.evaluate(() => window.soundMade), true, 'the first tap lets it sound');
    await barIs(page, 'chooser', NUMBER_PAD);
    await noOutline(page, 'on the chooser');
    await waitUntil(page, rows => lengthShown(rows) === '3', 'the length 3');
    await tapKey(page, '↑');
    await waitUntil(page, rows => lengthShown(rows) === '4', 'the length 4');
    await tapKey(page, 'ENTER');

    // Right, typed and sent with the bar's ENTER.
    let number = await catchNumber(page);
    assert.equal(number.length, 4);
    await barIs(page, 'numberShown');
    await waitForAnswer(page, '');
    await barIs(page, 'answer', NUMBER_PAD);
    await keysBigEnough(page, profile.viewport);
    await noOutline(page, 'at the answer');
    await shoot(page, profile, 'play');
    await keyboard.type(number);
    await waitForAnswer(page, number, number.length);
    await tapKey(page, 'ENTER');

    // Wrong, one digit taken back by the keyboard's deletion, and sent by
    // the keyboard's line break.
    number = await catchNumber(page);
    assert.equal(number.length, 5, 'right: the next number one longer');
    await waitForAnswer(page, '');
    await keyboard.type(wrong(number) + '7');
    await waitForAnswer(page, wrong(number) + '7', number.length + 1);
    await keyboard.input('deleteContentBackward');
    await waitForAnswer(page, wrong(number), number.length + 1);
    await keyboard.input('insertLineBreak');

    // Abandoned with ESC and SÍ.
    number = await catchNumber(page);
    assert.equal(number.length, 4, 'wrong: the next number one shorter');
    await waitForAnswer(page, '');
    await tapKey(page, 'ESC');
    await waitForText(page, '¿Quieres abandonar esta partida?');
    await barIs(page, 'question', TEXT_KEYBOARD);
    await tapKey(page, 'SÍ');
    await waitForRow(page, 22, BAR_HELP);

    // A help page, and out of the help.
    await tapKey(page, '←');
    await tapKey(page, 'ENTER');
    await waitForText(page, 'Puedes pedir explicación sobre diferentes aspectos');
    await barIs(page, 'list');
    await tapKey(page, 'ENTER');
    await waitForText(page, 'Este juego pretende estimular la memoria visual inmediata.');
    await waitForText(page, 'Pulsa una tecla para continuar:');
    await barIs(page, 'helpPage');
    await shoot(page, profile, 'help');
    await tapKey(page, 'ESC');
    await waitForText(page, 'Objetivo del juego');
    await tapKey(page, 'ESC');
    await waitForRow(page, 22, BAR_HELP);

    // Media in the options, its letter composed on the phone's keyboard
    // (taken at once), then out of them.
    await tapKey(page, '→');
    await tapKey(page, '→');
    await tapKey(page, 'ENTER');
    await waitForText(page, 'Dificultad   Baja');
    await barIs(page, 'list');
    await keyboard.compose('d');
    await waitForText(page, 'Elige la dificultad:');
    await barIs(page, 'list');
    await tapKey(page, '↓');
    await tapKey(page, 'ENTER');
    await waitForText(page, 'Dificultad   Media');
    await tapKey(page, 'ESC');
    await waitForRow(page, 22, BAR_HELP);

    // The Media game to its table: ten plays from 5 digits, right.
    await tapKey(page, '←');
    await tapKey(page, 'ENTER');
    await waitForText(page, 'Debes elegir la longitud del primer número:');
    await waitUntil(page, rows => lengthShown(rows) === '5', 'the length 5');
    await tapKey(page, 'ENTER');
    for (let play = 1; play <= 10; ++play) {
      number = await catchNumber(page);
      await waitForText(page, 'Escribe el número');
      await keyboard.type(number);
      // Media's field is wider, so it starts further left.
      await waitUntil(page, rows => cells(rows, 12, 29, 23) === number, `${number} typed`);
      await tapKey(page, 'ENTER');
    }
    await waitForText(page, 'Resultado de la partida');
    await waitForText(page, '¿Quieres jugar otra partida?');
    await barIs(page, 'question');
    await shoot(page, profile, 'results');
    const table = await screen(page);
    assert.equal(cells(table, 16, 47, 2), 'Sí', 'the tenth play right');
    // A word being composed is no answer; its letter committed is.
    await keyboard.compose('no');
    await page.waitForTimeout(300);
    assert.ok((await screen(page)).some(row => row.includes('¿Quieres jugar otra partida?')));
    await keyboard.commit('n');
    await waitForGone(page, 'Resultado de la partida');
    await waitForRow(page, 22, BAR_HELP);

    // Out by Salida, from Juego.
    await tapKey(page, '←');
    await tapKey(page, '←');
    await tapKey(page, 'ENTER');
    await waitForText(page, '¿Quieres terminar el programa?');
    await tapKey(page, 'SÍ');
    await page.waitForSelector('#fin', {state: 'visible'});
    assert.equal(await page.isVisible('#barra'), false, 'the keys go with the program');
    assert.equal(await page.evaluate(() => window.keyEvents), 0, 'no key event but 229');
    assert.deepEqual(page.problemsNow ? await page.problemsNow() : page.problems, []);
    await context.close();
    await server.close();
  });
}

test('with a keyboard and a mouse no key of the bar shows, but the header can show them', {skip},
     async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await waitForRow(page, 22, BAR_HELP);
  assert.equal(await page.isVisible('#barra'), false);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  assert.equal(await page.isVisible('#barra'), false, 'the chooser shows no key either');
  await clickOn(page, '#teclas');
  await barIs(page, 'chooser');
  assert.equal(await page.evaluate(() =>
      document.getElementById('teclas').getAttribute('aria-pressed')), 'true');
  // A key clicked is the keyboard's key, and the keyboard still types; the
  // click takes the game's outline away, a key that moves about brings it.
  await clickOn(page, '#barra button[data-tecla="ARRIBA"]');
  await waitUntil(page, rows => lengthShown(rows) === '4', 'the length 4');
  await noOutline(page, 'after a click');
  await page.keyboard.press('ArrowUp');
  await waitUntil(page, rows => lengthShown(rows) === '5', 'the length 5');
  assert.equal(await page.evaluate(() =>
      getComputedStyle(document.getElementById('juego')).outlineStyle), 'solid',
               'a key that moves about outlines the game again');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'teclado');
  await clickOn(page, '#teclas');
  assert.equal(await page.isVisible('#barra'), false);
  // A first touch on a screen with a mouse too shows the keys.
  await page.evaluate(() => document.dispatchEvent(new Event('touchstart')));
  await barIs(page, 'chooser');
  await server.close();
});

// The length of each tone the page starts.
function listenToTones() {
  window.tones = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...args) {
    window.tones.push(Math.round(this.buffer.duration * 1000));
    return start.apply(this, args);
  };
}

// The bar's keys go into the program's queue as the keyboard's do, so the
// game answers them alike, its tones too (the sound on).
test('a key of the bar is the keyboard\'s key, tone and all', {skip: chromiumAlone}, async () => {
  const server = await servePage({files: {'Memori.cnf': 'Sonido S\n'}});
  const context = await phoneContext(browser, PROFILES[0]);
  const page = await openPage(browser, server.url, {context, script: listenToTones});
  await tapKey(page, 'ENTER');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await tapKey(page, 'ENTER');
  const number = await catchNumber(page);
  await waitForAnswer(page, '');
  const keyboard = await phoneKeyboard(page);
  const tonesAfter = async act => {
    await page.evaluate(() => window.tones = []);
    await act();
    await page.waitForTimeout(400);
    return page.evaluate(() => window.tones);
  };
  // At the start of the empty field: each key as the keyboard's, then the bar's.
  for (const [key, label] of [['Backspace', '⌫'], ['ArrowLeft', '←'], ['Delete', 'SUPR'],
                              ['Home', 'INICIO']]) {
    const pressed = await tonesAfter(() => page.keyboard.press(key));
    const tapped = await tonesAfter(() => tapKey(page, label));
    assert.deepEqual(tapped, pressed, `${label} against ${key}`);
  }
  // And keys that change the field change it as the keyboard's do.
  await keyboard.type(number);
  await waitForAnswer(page, number, number.length);
  await tapKey(page, '←');
  await tapKey(page, '⌫');
  const cut = number.slice(0, -2) + number.slice(-1);
  await waitForAnswer(page, cut, number.length);
  await tapKey(page, 'F4');  // the original: empty
  await waitForAnswer(page, '', number.length);
  // The keyboard's key gives the field the focus again, within the tap,
  // which opens the phone's number pad.
  await page.evaluate(() => {
    window.focusedAgain = 0;
    document.getElementById('teclado').addEventListener('focus', () => ++window.focusedAgain);
  });
  await tapKey(page, '123');
  assert.deepEqual(await page.evaluate(() => [window.focusedAgain, document.activeElement.id,
                                              document.activeElement.inputMode]),
                   [1, 'teclado', 'numeric']);
  await context.close();
  await server.close();
});
