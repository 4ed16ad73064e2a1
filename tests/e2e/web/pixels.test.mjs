// The canvas is the window's picture: for a few screens of the page, its
// pixels are those the window's renderer draws of the screen the page drew
// (tests/support/web/screen_picture.cpp), the cursor's blink included.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, canvasAndPicture, catchNumber, ENGINE, openBrowser, openPage, servePage,
        waitForAnswer, waitForRow, waitForText} from '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

function assertSamePicture({canvas, picture}, what) {
  assert.equal(canvas.length, 720 * 400 * 4, what);
  assert.equal(picture.length, canvas.length, what);
  const i = canvas.findIndex((byte, at) => byte !== picture[at]);
  if (i >= 0) {
    const pixel = i >> 2;
    assert.fail(`${what}: pixel (${pixel % 720}, ${Math.floor(pixel / 720)}) differs`);
  }
}

test('the canvas is the window\'s picture of the same screen', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await waitForRow(page, 22, BAR_HELP);
  const menu = await canvasAndPicture(page);
  assertSamePicture(menu, 'the main menu');
  // A few of its pixels as the VGA shows them: the help band's green
  // (00AA00) at the right of row 22, black in the empty middle of the screen.
  const pixel = (x, y) => [...menu.canvas.subarray((y * 720 + x) * 4, (y * 720 + x) * 4 + 4)];
  assert.deepEqual(pixel(715, 22 * 16 + 8), [0x00, 0xAA, 0x00, 0xFF], 'the help band');
  assert.deepEqual(pixel(360, 12 * 16 + 8), [0x00, 0x00, 0x00, 0xFF], 'the empty screen');
  await page.keyboard.press('x');
  await page.keyboard.press('Enter');
  await waitForText(page, 'Este juego pretende estimular la memoria visual inmediata.');
  assertSamePicture(await canvasAndPicture(page), 'a help page');
  await page.keyboard.press('Escape');
  await page.keyboard.press('Escape');
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('o');
  await waitForText(page, 'Apagado');
  assertSamePicture(await canvasAndPicture(page), 'the options');
  await page.keyboard.press('Escape');
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('j');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  assertSamePicture(await canvasAndPicture(page), 'the chooser');
  await page.keyboard.press('Enter');
  await catchNumber(page);
  assertSamePicture(await canvasAndPicture(page), 'a number shown');
  await waitForAnswer(page, '');
  // Both halves of the blink, over a few of its turns.
  const phases = new Set();
  for (let look = 0; look < 12; ++look) {
    const seen = await canvasAndPicture(page);
    assertSamePicture(seen, `the answer field, look ${look}`);
    phases.add(await page.evaluate(() => Module.HEAPU8[Module._web_screen_cells() + 4004]));
    await page.waitForTimeout(97);
  }
  assert.deepEqual([...phases].sort(), [0, 1], 'the cursor blinks');
  await server.close();
});

// The largest whole scale that fits under the page's header line, centred; a
// browser's window smaller than the picture shows all of it, its shape kept.
const SCALES = [
  {viewport: {width: 1600, height: 1000}, shown: [1440, 800]},
  {viewport: {width: 1000, height: 900}, shown: [720, 400]},
  {viewport: {width: 2400, height: 1300}, shown: [2160, 1200]},
  {viewport: {width: 360, height: 640}, shown: [360, 200]},
];

for (const {viewport, shown} of SCALES) {
  const what = `a window of ${viewport.width}x${viewport.height}`;
  test(`the screen is drawn at the largest whole scale that fits ${what}`, {skip}, async t => {
    const server = await servePage();
    const context = await browser.newContext({viewport});
    try {
      if (context.viewport.width !== viewport.width || context.viewport.height !== viewport.height) {
        t.skip(`${ENGINE}'s window can't be ${viewport.width}x${viewport.height} ` +
               `(it is ${context.viewport.width}x${context.viewport.height})`);
        return;
      }
      const page = await openPage(browser, server.url, {context});
      const box = await page.boundingBox('#vga');
      assert.deepEqual([box.width, box.height], shown, what);
      assert.ok(Math.abs(box.x + box.width / 2 - viewport.width / 2) <= 1, `${what}: centred`);
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('vga'))
                                                 .imageRendering), 'pixelated', what);
    } finally {
      await context.close();
      await server.close();
    }
  });
}
