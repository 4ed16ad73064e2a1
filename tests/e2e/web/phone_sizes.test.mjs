// The picture on phones and a tablet: as large as the screen allows (all the
// width in portrait, the height the keys leave in landscape), each of its
// pixels whole screen pixels, none lost or blurred; laid out right on every
// load (no layout shift); fitted above the phone's keyboard when it shows.
// And a page that behaves as a game under fingers, installable as an app.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, test} from 'node:test';

import {BAR_HELP, catchNumber, openPage, servePage, TITLE, waitForAnswer,
        waitForRow, waitForText} from '../../support/web/page.mjs';
import {assertWholePixels, decodePng, drawChequer} from '../../support/web/screenshot.mjs';
import {openPhoneBrowser, openPhoneProfile, phoneContext, PROFILES,
        tapKey} from '../../support/web/touch.mjs';

const {browser, skip} = await openPhoneBrowser(['chromium']);
after(() => browser && browser.close());

const COLUMNS = 80, ROWS = 25, PICTURE_WIDTH = 720, PICTURE_HEIGHT = 400;

// The picture's box in CSS px on each profile; the least cell each must give.
const SIZES = {
  'phone-360x640': {width: 360, cell: [4.5, 8]},
  'phone-640x360': {cell: [6, 10.5], fullScreenCell: [7, 12]},
  'phone-412x915': {width: 412, cell: [5.1, 9.1]},
  'tablet-820x1180': {width: 820, cell: [10.2, 18.2]},
};

const boxes = page => page.evaluate(() => {
  const box = selector => document.querySelector(selector).getBoundingClientRect().toJSON();
  return {canvas: box('#vga'), bar: box('#barra'), header: box('header'),
          scrolled: window.scrollY, high: document.documentElement.scrollHeight};
});

function cellOf(canvas) {
  return [canvas.width / COLUMNS, canvas.height / ROWS];
}

for (const profile of PROFILES) {
  test(`on ${profile.name} the picture is as large as the screen allows`, {skip}, async () => {
    const server = await servePage();
    const context = await phoneContext(browser, profile);
    // The phone's orientation, turned where the page asks.
    const page = await openPage(browser, server.url, {context, script: () => {
      window.locked = [];
      if (screen.orientation) screen.orientation.lock = async turn => window.locked.push(turn);
    }});
    await waitForRow(page, 22, BAR_HELP);
    const size = SIZES[profile.name];
    const {canvas, bar, header} = await boxes(page);
    const {width, height} = profile.viewport;
    assert.ok(header.height <= 48, `the header one line: ${header.height} px`);
    const [across, high] = cellOf(canvas);
    assert.ok(across >= size.cell[0] && high >= size.cell[1], `cells of ${across}x${high}`);
    assert.ok(Math.abs(canvas.width / canvas.height - PICTURE_WIDTH / PICTURE_HEIGHT) < 0.01);
    if (size.width) {
      assert.ok(canvas.width > size.width - 0.5, `all the width: ${canvas.width}`);
    } else {
      // Landscape: all the height between the header and the keys, but for
      // the part of a whole scale.
      assert.ok(canvas.top >= header.bottom && canvas.bottom <= bar.top, 'between header and keys');
      assert.ok(canvas.height >= (bar.top - header.bottom) * 0.9, `the height: ${canvas.height}`);
    }
    assert.ok(bar.bottom <= height + 0.5 && bar.width <= width + 0.5, 'the keys on the screen');

    if (size.fullScreenCell) {
      await page.tap('#completa');
      await page.waitForFunction(() => document.fullscreenElement);
      await page.waitForFunction(() => document.getElementById('vga').getBoundingClientRect()
                                            .height > 300);
      const full = await boxes(page);
      const [fullAcross, fullHigh] = cellOf(full.canvas);
      assert.ok(fullAcross >= size.fullScreenCell[0] && fullHigh >= size.fullScreenCell[1],
                `full screen cells of ${fullAcross}x${fullHigh}`);
      assert.ok(full.bar.bottom <= height + 0.5, 'the keys in the full screen');
      assert.deepEqual(await page.evaluate(() => window.locked), ['landscape']);
    }
    await context.close();
    await server.close();
  });
}

// At 1.5 screen pixels to one of the picture's (a 360 px phone at 3), one or
// two; at 2.3 (a tablet), two or three; at 2, two.
test('each pixel of the picture is whole screen pixels, none lost, none blurred', {skip},
     async () => {
  const server = await servePage();
  for (const profile of PROFILES) {
    const context = await phoneContext(browser, profile);
    const page = await openPage(browser, server.url, {context});
    await waitForRow(page, 22, BAR_HELP);
    const drawn = await drawChequer(page);
    const ratio = profile.deviceScaleFactor;
    const shot = decodePng(await page.screenshot({scale: 'device'}));
    assertWholePixels(shot, drawn, ratio, `${profile.name} at ${ratio}`);
    await context.close();
  }
  await server.close();
});

// Adds up the page's layout shifts from its start.
function watchShifts() {
  window.shifted = 0;
  new PerformanceObserver(list => {
    for (const shift of list.getEntries()) window.shifted += shift.value;
  }).observe({type: 'layout-shift', buffered: true});
}

test('on 20 loads of each profile the picture is where it belongs, nothing shifted', {skip},
     async () => {
  const server = await servePage();
  for (const profile of PROFILES) {
    const context = await phoneContext(browser, profile);
    let first = null;
    for (let load = 1; load <= 20; ++load) {
      const page = await openPage(browser, server.url, {context, script: watchShifts});
      await waitForRow(page, 22, BAR_HELP);
      await page.waitForTimeout(100);
      const seen = await boxes(page);
      const what = `${profile.name}, load ${load}`;
      assert.equal(await page.evaluate(() => window.shifted), 0, `${what}: a layout shift`);
      assert.equal(seen.scrolled, 0, `${what}: scrolled`);
      assert.ok(seen.high <= profile.viewport.height, `${what}: the page is ${seen.high} px high`);
      assert.ok(seen.canvas.top >= seen.header.bottom && seen.canvas.bottom <= seen.bar.top &&
                seen.canvas.left >= 0 && seen.canvas.right <= profile.viewport.width + 0.5,
                `${what}: the picture at ${JSON.stringify(seen.canvas)}`);
      first = first || seen.canvas;
      assert.deepEqual(seen.canvas, first, `${what}: the picture moved from the first load's place`);
      await page.close();
    }
    await context.close();
  }
  await server.close();
});

test('the phone\'s keyboard showing, the game is fitted above it', {skip}, async () => {
  const server = await servePage();
  const context = await phoneContext(browser, PROFILES[1]);
  // The visual viewport as a phone has it: its height shrinks when the
  // keyboard shows.
  const page = await openPage(browser, server.url, {context, script: () => {
    const view = new EventTarget();
    view.height = window.innerHeight;
    view.width = window.innerWidth;
    Object.defineProperty(window, 'visualViewport', {value: view});
    window.keyboardShows = height => {
      view.height = height;
      view.dispatchEvent(new Event('resize'));
    };
  }});
  await tapKey(page, 'ENTER');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await tapKey(page, 'ENTER');
  await catchNumber(page);
  await waitForAnswer(page, '');
  const KEYBOARD_LEAVES = 190;
  await page.evaluate(height => window.keyboardShows(height), KEYBOARD_LEAVES);
  let seen = await boxes(page);
  assert.ok(seen.bar.bottom <= KEYBOARD_LEAVES + 0.5, `the keys end at ${seen.bar.bottom}`);
  assert.ok(seen.canvas.bottom <= seen.bar.top, 'the picture above the keys');
  assert.ok(seen.canvas.height >= 100, `the picture ${seen.canvas.height} px high`);
  await page.evaluate(height => window.keyboardShows(height), PROFILES[1].viewport.height);
  seen = await boxes(page);
  assert.ok(seen.canvas.height > 250, 'the keyboard gone, the picture large again');
  await context.close();
  await server.close();
});

test('fingers on the game: no zoom, no pull, no selection; pinch outside it', {skip},
     async () => {
  const server = await servePage();
  const context = await phoneContext(browser, PROFILES[0]);
  const page = await openPage(browser, server.url, {context});
  const styles = await page.evaluate(() => {
    const of = selector => getComputedStyle(document.querySelector(selector));
    return {page: of('html').touchAction, pull: of('html').overscrollBehaviorY,
            game: of('main').touchAction, select: of('main').userSelect,
            header: of('header').touchAction,
            viewport: document.querySelector('meta[name=viewport]').content};
  });
  assert.equal(styles.page, 'manipulation', 'no double-tap zoom');
  assert.equal(styles.pull, 'none', 'no pull to refresh');
  assert.equal(styles.game, 'none', 'no pan or zoom on the game');
  assert.equal(styles.select, 'none');
  assert.doesNotMatch(styles.viewport, /user-scalable|maximum-scale/, 'pinch zoom kept');
  await context.close();
  await server.close();
});

test('installable on a phone: its icons, its colour, its home screen metas', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  const manifest = JSON.parse(await (await fetch(server.url + 'manifest.webmanifest')).text());
  const pngSize = async name => {
    const png = Buffer.from(await (await fetch(server.url + name)).arrayBuffer());
    assert.equal(png.toString('latin1', 1, 4), 'PNG', name);
    return `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
  };
  const icons = manifest.icons.filter(icon => icon.type === 'image/png');
  for (const icon of icons) assert.equal(await pngSize(icon.src), icon.sizes, icon.src);
  const sizes = purpose => icons.filter(icon => (icon.purpose || 'any') === purpose)
                                .map(icon => icon.sizes);
  assert.deepEqual(sizes('any'), ['192x192', '512x512']);
  assert.deepEqual(sizes('maskable'), ['512x512']);
  const head = await page.evaluate(() => ({
    theme: document.querySelector('meta[name=theme-color]').content,
    apple: document.querySelector('link[rel=apple-touch-icon]').href,
    capable: document.querySelector('meta[name=apple-mobile-web-app-capable]').content,
  }));
  assert.equal(head.theme, '#000000');
  assert.equal(head.capable, 'yes');
  assert.equal(await pngSize(new URL(head.apple).pathname.slice(1)), '192x192');
  // Chromium's own word, in a player's browser (not a private window):
  // nothing keeps it from being installed.
  const folder = mkdtempSync(path.join(tmpdir(), 'memorilux-phone-'));
  try {
    const profile = await openPhoneProfile(folder);
    const installed = await profile.newPage();
    await installed.goto(server.url);
    await waitForText(installed, TITLE);
    const cdp = await profile.newCDPSession(installed);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    await profile.close();
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
  await server.close();
});

test('the empty record\'s line shows only while the record is kept', {skip}, async () => {
  const server = await servePage();
  const context = await phoneContext(browser, PROFILES[0]);
  const page = await openPage(browser, server.url, {context});
  await waitForRow(page, 22, BAR_HELP);
  assert.equal(await page.isVisible('#partidas'), false, 'shown with the record off');
  assert.equal(await page.evaluate(() => document.documentElement.scrollHeight),
               PROFILES[0].viewport.height, 'the page scrolls');
  await page.tap('#historial');
  await page.waitForSelector('#partidas', {state: 'visible'});
  assert.match(await page.textContent('#informe'), /^No hay partidas en el historial\./);
  await page.tap('#historial');
  await page.waitForSelector('#partidas', {state: 'hidden'});
  await context.close();
  await server.close();
});
