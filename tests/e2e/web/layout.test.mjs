// The page around the canvas: it scrolls only to show the record under the
// canvas, and then the canvas fits beside the scrollbar; the hidden field's
// caret is never drawn, nor there to blink (WebKit blinks it, at half a
// core, whatever caret-animation says); the keyboard comes back to the game when the
// page is focused again after the browser's own bars took it.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, openBrowser, openPage, servePage, waitForRow, waitForText} from
    '../../support/web/page.mjs';
import {launchWithScrollbars} from '../../support/web/watch.mjs';

const {browser, skip} = await openBrowser();
const withScrollbars = skip ? null : await launchWithScrollbars();
after(() => Promise.all([browser && browser.close(), withScrollbars && withScrollbars.close()]));

const HEADER = 'fecha,dificultad,longitud_inicial,jugadas,aciertos,longitud_maxima_acertada,' +
               'total,edicion';
const EARLIER = `${HEADER}\n2026-01-02T10:00:00+01:00,Baja,3,7,5,6,20,web\n`;

// Where the canvas lies, what the page shows across, and how far it scrolls.
const layout = page => page.evaluate(() => {
  const r = document.getElementById('vga').getBoundingClientRect();
  const html = document.documentElement;
  return {left: r.left, right: r.right, width: r.width, across: html.clientWidth,
          scrolls: html.scrollHeight > html.clientHeight && getComputedStyle(html).overflowY !== 'hidden',
          scrollsAcross: html.scrollWidth > html.clientWidth,
          recordShown: !document.getElementById('partidas').hidden};
});

const VIEWPORTS = [{width: 360, height: 640}, {width: 800, height: 450}, {width: 1280, height: 720}];

for (const viewport of VIEWPORTS) {
  test(`at ${viewport.width}x${viewport.height} the page scrolls only for the record`, {skip},
       async () => {
    const server = await servePage();
    // A new player: no record, nothing under the canvas.
    const fresh = await withScrollbars.newContext({viewport});
    const page = await openPage(withScrollbars, server.url, {context: fresh, script: () => {
      // Nothing stored, nothing shown: as a browser that keeps no storage.
      Object.defineProperty(window, 'indexedDB', {value: undefined});
      Object.defineProperty(window, 'localStorage', {get() {
        throw new DOMException('no', 'SecurityError');
      }});
    }});
    await waitForRow(page, 22, BAR_HELP);
    let seen = await layout(page);
    assert.equal(seen.recordShown, false);
    assert.equal(seen.scrolls, false, 'the page scrolls with nothing under the canvas');
    await fresh.close();
    await server.close();

    // A player with a record: shown under the canvas, the canvas beside the
    // scrollbar. (A server of its own: where the server gives the page its
    // scripts, it gives them all it was given.)
    const other = await servePage();
    const kept = await withScrollbars.newContext({viewport});
    const shown = await openPage(withScrollbars, other.url, {context: kept, script: `
      localStorage.setItem('localStorage/memorilux/historial.csv', ${JSON.stringify(EARLIER)});`});
    await shown.waitForSelector('#partidas', {state: 'visible'});
    seen = await layout(shown);
    assert.ok(seen.left >= 0 && seen.right <= seen.across + 0.5,
              `the canvas (${seen.left} to ${seen.right}) within the ${seen.across} px shown`);
    // The record's lines, wider than a phone, don't widen the page.
    assert.equal(seen.scrollsAcross, false, 'the page scrolls sideways');
    // Centred in what the scrollbar leaves; narrower than the picture, all of it.
    assert.ok(Math.abs((seen.left + seen.right) / 2 - seen.across / 2) <= 1,
              `the canvas (${seen.left} to ${seen.right}) centred in the ${seen.across} px shown`);
    if (seen.across < 720) assert.equal(seen.width, seen.across, 'the canvas across the page');
    await kept.close();
    await other.close();
  });
}

// Each frame drawn while the page loads, from its first: whether the page
// had more to show than its window, which would have shown a scrollbar.
function watchOverflow() {
  window.overflowed = [];
  const look = () => {
    const html = document.documentElement;
    if (html && document.body && (html.scrollHeight > html.clientHeight ||
                                  html.scrollWidth > html.clientWidth) &&
        getComputedStyle(html).overflow !== 'hidden')
      window.overflowed.push(`${html.scrollWidth}x${html.scrollHeight}`);
    if (!window.Module || !Module.asm) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// Before the page's script has fitted it, the canvas has the picture's own
// size, taller than a window of 640x360 with the header.
test('no frame of the page\'s load has a scrollbar', {skip}, async () => {
  const server = await servePage();
  const context = await withScrollbars.newContext({viewport: {width: 640, height: 360}});
  for (let load = 1; load <= 5; ++load) {
    const page = await openPage(withScrollbars, server.url, {context, script: watchOverflow});
    assert.deepEqual(await page.evaluate(() => window.overflowed), [], `load ${load}`);
    await page.close();
  }
  await context.close();
  await server.close();
});

test('the hidden field\'s caret is never drawn', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('teclado')).caretColor),
               'rgba(0, 0, 0, 0)');
  // Nor is there one to blink (Firefox and WebKit draw a frame at each
  // blink, however unseen): the field holds a selection, never a caret, from
  // the start, after keys the game leaves to the field or takes, after text,
  // and focused again.
  const field = () => page.evaluate(() => {
    const field = document.getElementById('teclado');
    return {focused: document.activeElement === field,
            caret: field.selectionStart === field.selectionEnd};
  });
  await waitForRow(page, 22, BAR_HELP);
  assert.deepEqual(await field(), {focused: true, caret: false}, 'at the start');
  for (const key of ['End', 'Home', 'ArrowRight', 'x', 'Backspace']) {
    await page.keyboard.press(key);
    assert.deepEqual(await field(), {focused: true, caret: false}, `after ${key}`);
  }
  await page.keyboard.type('ñ');
  assert.deepEqual(await field(), {focused: true, caret: false}, 'after text');
  await page.evaluate(() => {
    const field = document.getElementById('teclado');
    field.blur();
    field.focus();
  });
  assert.deepEqual(await field(), {focused: true, caret: false}, 'focused again');
  await server.close();
});

test('the keyboard comes back to the game when the page has the focus again', {skip},
     async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await waitForRow(page, 22, BAR_HELP);
  // A browser's bar takes the keyboard (the page loses the focus), then
  // gives the window back without giving the field the keyboard.
  await page.evaluate(() => {
    document.getElementById('teclado').blur();
    window.dispatchEvent(new FocusEvent('blur'));
    window.dispatchEvent(new FocusEvent('focus'));
  });
  assert.equal(await page.evaluate(() => document.activeElement.id), 'teclado');
  await page.keyboard.press('j');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  // The header tells how to give the keyboard back where the page can't.
  assert.match(await page.textContent('header'), /Ctrl\+F o Ctrl\+L\), haz clic en la pantalla/);
  await server.close();
});
