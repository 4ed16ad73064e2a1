// The keyboard reaches every control of the page: Tab and Shift+Tab leave
// the game's field for the page's controls, in the page's order, and come
// back to it, the game never taking them; the header says so; and wherever
// the focus is, an outline shows it, the game's around the picture.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, openBrowser, openPage, servePage, waitForAnswer, waitForRow, waitForText} from
    '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const HELP_LINE = 'Tab y Mayús+Tab pasan del juego a los controles de la página, y de ellos al juego.';
// From the game's field, Tab after Tab; Shift+Tab goes the other way round.
const TAB_ORDER = ['teclado', 'historial', 'completa', 'teclas', 'teclado'];
// An outline that shows: at least 2 CSS px, 3:1 against the page's black.
const OUTLINE_MIN_PX = 2, OUTLINE_MIN_CONTRAST = 3;

function luminance([r, g, b]) {
  const linear = c => (c /= 255) <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
function contrast(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}
const rgb = colour => colour.match(/[0-9.]+/g).slice(0, 3).map(Number);

// The focused element, and the outline that shows it: its own, or for the
// game's field the one around the picture.
function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    const outlined = element.id === 'teclado' ? document.getElementById('juego') : element;
    const style = getComputedStyle(outlined);
    return {id: element.id, style: style.outlineStyle, width: parseFloat(style.outlineWidth),
            colour: style.outlineColor,
            background: getComputedStyle(document.body).backgroundColor};
  });
}

function assertOutlined(seen, what) {
  assert.notEqual(seen.style, 'none', `${what}: no outline`);
  assert.ok(seen.width >= OUTLINE_MIN_PX, `${what}: an outline of ${seen.width} px`);
  const ratio = contrast(rgb(seen.colour), rgb(seen.background));
  assert.ok(ratio >= OUTLINE_MIN_CONTRAST, `${what}: the outline ${seen.colour} at ${ratio.toFixed(1)}:1`);
}

test('Tab goes round the page\'s controls and back to the game, each outlined', {skip},
     async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await waitForRow(page, 22, BAR_HELP);
  assert.equal((await page.textContent('#foco')).trim(), HELP_LINE);

  let seen = await focused(page);
  assert.equal(seen.id, TAB_ORDER[0]);
  assertOutlined(seen, 'the game\'s field');
  for (const id of TAB_ORDER.slice(1)) {
    await page.keyboard.press('Tab');
    seen = await focused(page);
    assert.equal(seen.id, id, 'Tab');
    assertOutlined(seen, id);
  }
  for (const id of [...TAB_ORDER].reverse().slice(1, -1)) {
    await page.keyboard.press('Shift+Tab');
    seen = await focused(page);
    assert.equal(seen.id, id, 'Shift+Tab');
    assertOutlined(seen, id);
  }
  // The keyboard works the control it reached: Space ticks the box, the
  // program takes the choice, and the focus stays.
  const before = await page.isChecked('#historial');
  await page.keyboard.press('Space');
  assert.equal(await page.isChecked('#historial'), !before);
  assert.equal(await page.evaluate(() => Module._web_history_on() !== 0), !before);
  assert.equal((await focused(page)).id, 'historial');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal((await focused(page)).id, 'teclado');
  // Back in the game, its keys are the game's; the page's controls never
  // outlined while they haven't the focus.
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  assert.equal(await page.evaluate(() =>
      getComputedStyle(document.getElementById('completa')).outlineStyle), 'none');
  await server.close();
});

test('Tab in the answer field leaves it as it was', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Escribe el número', 8000);
  await page.keyboard.type('12');
  await waitForAnswer(page, '12');
  await page.keyboard.press('Tab');
  assert.equal((await focused(page)).id, 'historial');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  assert.equal((await focused(page)).id, 'teclado');
  await page.keyboard.type('3');
  await waitForAnswer(page, '123');
  await server.close();
});

test('controls after the game\'s field are in the round too', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await waitForRow(page, 22, BAR_HELP);
  // A bar of keys under the picture, as on a phone.
  await page.evaluate(() => {
    const bar = document.createElement('div');
    for (const name of ['Esc', 'Enter']) {
      const key = document.createElement('button');
      key.type = 'button';
      key.id = `tecla-${name}`;
      key.textContent = name;
      bar.append(key);
    }
    document.getElementById('pantalla').append(bar);
  });
  const order = ['teclado', 'tecla-Esc', 'tecla-Enter', 'historial', 'completa', 'teclas', 'teclado'];
  for (const id of order.slice(1)) {
    await page.keyboard.press('Tab');
    assert.equal((await focused(page)).id, id, 'Tab');
  }
  await page.evaluate(() => document.getElementById('tecla-Enter').focus());
  for (const id of ['tecla-Esc', 'teclado', 'teclas', 'completa', 'historial']) {
    await page.keyboard.press('Shift+Tab');
    assert.equal((await focused(page)).id, id, 'Shift+Tab');
  }
  await server.close();
});
