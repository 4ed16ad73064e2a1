// The page's keys and screens: the help pages, the options and the chooser;
// Esc at once; text typed as the PC's characters, what it lacks refused;
// Caps Lock shown; the keys the game takes kept from the page.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, catchNumber, cells, openBrowser, openPage, screen, servePage, TITLE,
        waitForAnswer, waitForGone, waitForRow, waitForText, waitUntil} from '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

async function answerField(page) {
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  await catchNumber(page);
  await waitForAnswer(page, '');
}

test('the help pages, the options and the chooser', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('x');
  await waitForText(page, 'Puedes pedir explicación sobre diferentes aspectos');
  for (const [text, key] of [['Este juego pretende estimular la memoria visual inmediata.', 'a'],
                             ['La opcion Salida sirve para acabar el programa.', 'Space'],
                             ['Mis datos:', 'Escape'], ['Equivalente QL', 'ArrowDown']]) {
    await page.keyboard.press('Enter');
    await waitForText(page, text);
    await waitForText(page, 'Pulsa una tecla para continuar:');
    await page.keyboard.press(key);
    await waitForText(page, 'Objetivo del juego');
  }
  await page.keyboard.press('Escape');
  await waitForRow(page, 22, BAR_HELP);

  // Sound on, Alta: the chooser offers half of 12, and its keys move it.
  await page.keyboard.press('o');
  await waitForText(page, 'Apagado');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Encendido');
  await page.keyboard.press('d');
  await waitForText(page, 'Elige la dificultad:');
  await page.keyboard.press('a');
  await waitForGone(page, 'Elige la dificultad:');
  assert.equal(cells(await waitForText(page, 'Alta'), 6, 69, 5), 'Alta');
  await page.keyboard.press('Escape');
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('j');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  const length = async value => waitUntil(page, rows => cells(rows, 15, 40, 2) === value,
                                          `the length ${value}`);
  await length('6');
  for (const [key, value] of [['ArrowUp', '7'], ['ArrowRight', '12'], ['Home', '1'],
                              ['End', '12'], ['ArrowLeft', '2'], ['F4', '6'], ['ArrowDown', '5']]) {
    await page.keyboard.press(key);
    await length(value);
  }
  await page.keyboard.press('Escape');
  await waitForRow(page, 22, BAR_HELP);
  assert.deepEqual(page.problems, []);
  await server.close();
});

// No time is measured: the question must be on the canvas before the page
// runs anything after the key's own event, as a timer of no delay set then,
// where a terminal would still be waiting to know the Esc from a sequence.
test('Esc is answered at once, without the wait a terminal needs', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url, {script: () => {
    window.shownAfterEsc = null;
    addEventListener('keydown', e => {
      if (e.key !== 'Escape') return;
      setTimeout(() => {
        window.shownAfterEsc = Module.UTF8ToString(Module._web_screen_text());
      }, 0);
    }, true);
  }});
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('Escape');
  await waitForText(page, '¿Quieres terminar el programa?');
  const shown = await page.waitForFunction(() => window.shownAfterEsc).then(v => v.jsonValue());
  assert.ok(shown.includes('¿Quieres terminar el programa?'),
            `the screen right after Esc:\n${shown}`);
  await server.close();
});

test('text typed is the PC\'s characters: ñ and ¿ taken, € refused', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await answerField(page);
  await page.keyboard.type('ñ¿');
  await waitForAnswer(page, 'ñ¿');
  await page.keyboard.type('€');
  await page.keyboard.type('1');
  await waitForAnswer(page, 'ñ¿1');
  // Dead keys and input methods hand their text over once it is composed.
  await page.evaluate(() => {
    const field = document.getElementById('teclado');
    field.dispatchEvent(new CompositionEvent('compositionstart'));
    field.value = 'á';
    field.dispatchEvent(new InputEvent('input', {isComposing: true, data: 'á'}));
    field.dispatchEvent(new CompositionEvent('compositionend', {data: 'á'}));
  });
  await waitForAnswer(page, 'ñ¿1á');
  await server.close();
});

test('Caps Lock shows in the answer field', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await answerField(page);
  await waitForText(page, 'minúscula');
  // The browser reports Caps Lock with every key event; headless Chromium's
  // own key presses can't set it, an event sent to the field can.
  const capsLock = on => page.evaluate(on => {
    document.getElementById('teclado').dispatchEvent(new KeyboardEvent('keydown', {
      key: 'CapsLock', code: 'CapsLock', modifierCapsLock: on, bubbles: true}));
  }, on);
  await capsLock(true);
  await waitForText(page, 'MAYUSCULA');
  await capsLock(false);
  await waitForText(page, 'minúscula');
  await server.close();
});

test('the keys the game takes are its alone', {skip}, async () => {
  const server = await servePage();
  const context = await browser.newContext({viewport: {width: 800, height: 300}});
  const page = await openPage(browser, server.url, {context, script: () => {
    window.left = [];
    addEventListener('keydown', e => {
      if (!e.defaultPrevented && !['Control', 'Alt', 'Shift'].includes(e.key)) window.left.push(e.key);
    });
  }});
  await answerField(page);
  // Tab is the page's, to move the focus (focus.test.mjs).
  const keys = ['Space', 'PageDown', 'ArrowDown', 'End', 'Backspace', 'F5', 'F4', 'Enter',
                'Control+f', 'Alt+ArrowLeft'];
  for (const key of keys) await page.keyboard.press(key);
  await page.waitForTimeout(200);
  // Only Space is left to the page, but for the modifiers held: it is typed,
  // as text, into the field.
  assert.deepEqual(await page.evaluate(() => window.left), [' ']);
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'the page scrolled');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'teclado');
  assert.ok((await screen(page)).some(row => row.includes(TITLE)), 'the page went away');
  await server.close();
});
