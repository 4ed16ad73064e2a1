// The browser's zoom enlarges the game: the picture grows with the rest of
// the page until it fills the window, at a whole scale of screen pixels
// where one fills most of the space, each of its pixels whole screen pixels
// (none lost, none blurred), and nothing scrolls. A zoom is emulated as
// Chromium zooms: devicePixelRatio up, the CSS viewport down by as much
// (200 % of a 1280x800 window: 640x400 CSS px at 2), in Chromium and
// Firefox (WebKitGTK's WebDriver can't set the scale); and the browser's
// own zoom, Ctrl and + from the X server's keyboard, in every engine.
import assert from 'node:assert/strict';
import {existsSync} from 'node:fs';
import {after, test} from 'node:test';

import {BAR_HELP, ENGINE, openBrowser, openPage, servePage, skipSuite, waitForRow} from
    '../../support/web/page.mjs';
import {assertWholePixels, decodePng, drawChequer} from '../../support/web/screenshot.mjs';
import {pressThroughX, startXvfb, XDOTOOL} from '../../support/web/xserver.mjs';

const EMULATED = ['chromium', 'firefox'];
const {browser, skip} = EMULATED.includes(ENGINE) ? await openBrowser() :
    {browser: null, skip: `${ENGINE}'s driver can't set the screen's pixels to a CSS pixel`};
// The engine in a window of an X server, its keys the keyboard's.
const x = existsSync(XDOTOOL) ? await startXvfb().catch(error => ({why: error.message})) :
                                {why: `no ${XDOTOOL}`};
const windowed = x.why ? {skip: skipSuite(`no X server for the zoom's keys: ${x.why}`)} :
                         await openBrowser({display: x.display});
after(() => Promise.all([browser && browser.close(), windowed.browser && windowed.browser.close()]));

// The picture's size in screen pixels, worked by hand from the rule: the
// space is the CSS viewport less the header (77 CSS px, two lines, at 1280
// across; 55 at 1920; one line of 38 where the window is at most 1100
// across or 640 high), in screen pixels floor(CSS * zoom); fits = the least
// of width/720 and height/400; at 100 % the whole scale below it; zoomed,
// the whole scale where it is at least 90 % of fits, else fits; the picture
// round(720 * scale) screen pixels across, its height kept to the shape.
const ZOOMS = [
  // 1280 x 723: fits 1.778, whole 1.
  {window: [1280, 800], zoom: 1, shown: [720, 400]},
  // 853x533 CSS, 1279 x 742 screen px: fits 1.776 (1 fills 56 %).
  {window: [1280, 800], zoom: 1.5, shown: [1279, 711]},
  // 640x400 CSS, 1280 x 724: fits 1.778: the window's width.
  {window: [1280, 800], zoom: 2, shown: [1280, 711]},
  // 427x267 CSS, 1281 x 687: fits 1.7175, the height's.
  {window: [1280, 800], zoom: 3, shown: [1237, 687]},
  // 1920 x 1025: fits 2.5625, whole 2.
  {window: [1920, 1080], zoom: 1, shown: [1440, 800]},
  // 1280x720 CSS, 1920 x 964: fits 2.41 (2 fills 83 %).
  {window: [1920, 1080], zoom: 1.5, shown: [1735, 964]},
  // 960x540 CSS, 1920 x 1004: fits 2.51 (2 fills 80 %).
  {window: [1920, 1080], zoom: 2, shown: [1807, 1004]},
  // 640x360 CSS, 1920 x 966: fits 2.415.
  {window: [1920, 1080], zoom: 3, shown: [1739, 966]},
  // 800x450 CSS, 1600 x 824: fits 2.06, and 2 fills 97 %: the whole scale.
  {window: [1600, 900], zoom: 2, shown: [1440, 800]},
];

// A box's edge to a window's, as sums of fractions of CSS px come to it;
// a place on a screen pixel as a browser keeps it, to a 64th of a CSS px.
const NEAR = 0.01, SCREEN_PIXEL_PART = 0.05;

// A window's page zoomed: its context and the page open in it.
async function openZoomed(url, [width, height], zoom) {
  const viewport = {width: Math.round(width / zoom), height: Math.round(height / zoom),
                    deviceScaleFactor: zoom};
  const context = await browser.newContext({viewport});
  const page = await openPage(browser, url, {context});
  await waitForRow(page, 22, BAR_HELP);
  return {context, page};
}

// The canvas's box, the header's, and what the page holds beyond its window.
const layout = page => page.evaluate(() => {
  const html = document.documentElement;
  return {canvas: document.getElementById('vga').getBoundingClientRect().toJSON(),
          header: document.querySelector('header').getBoundingClientRect().toJSON(),
          ratio: window.devicePixelRatio, across: html.clientWidth, high: html.clientHeight,
          wide: html.scrollWidth, tall: html.scrollHeight};
});

function assertNothingScrolls(seen, what) {
  assert.ok(seen.wide <= seen.across && seen.tall <= seen.high,
            `${what}: the page is ${seen.wide}x${seen.tall} in a window of ` +
            `${seen.across}x${seen.high}`);
}

for (const {window, zoom, shown} of ZOOMS) {
  const what = `${window.join('x')} at ${zoom * 100} %`;
  test(`a window of ${what} shows the picture ${shown.join('x')} screen px`, {skip}, async () => {
    const server = await servePage();
    const {context, page} = await openZoomed(server.url, window, zoom);
    try {
      const seen = await layout(page);
      assert.equal(seen.ratio, zoom, `${what}: the emulated zoom`);
      const {canvas, header} = seen;
      // Its CSS size as the browser keeps it: to a 64th of a CSS px.
      assert.deepEqual([canvas.width, canvas.height].map(css => Math.round(css * zoom)), shown, what);
      // Centred to a screen pixel, its corner on one.
      assert.ok(Math.abs(canvas.left + canvas.width / 2 - seen.across / 2) <= 1,
                `${what}: the picture (${canvas.left} to ${canvas.right}) centred`);
      for (const css of [canvas.left, canvas.top])
        assert.ok(Math.abs(css * zoom - Math.round(css * zoom)) < SCREEN_PIXEL_PART,
                  `${what}: the corner (${canvas.left}, ${canvas.top}) on a whole screen pixel`);
      assert.ok(canvas.top >= header.bottom && canvas.bottom <= seen.high + NEAR,
                `${what}: the picture (${canvas.top} to ${canvas.bottom}) under the header ` +
                `(${header.bottom})`);
      assertNothingScrolls(seen, what);
    } finally {
      await context.close();
      await server.close();
    }
  });
}

// Zoomed past the whole scales, each of the picture's pixels is one or two
// screen pixels (at 1.78), two or three (at 2.41): none lost, none blurred.
test('zoomed, each pixel of the picture is whole screen pixels', {skip}, async () => {
  const server = await servePage();
  for (const {window, zoom} of ZOOMS.filter(({zoom}) => zoom !== 1)) {
    const what = `${window.join('x')} at ${zoom * 100} %`;
    const {context, page} = await openZoomed(server.url, window, zoom);
    const drawn = await drawChequer(page);
    const shot = decodePng(await page.screenshot());
    assert.ok(Math.abs(shot.width - window[0]) <= 1 && Math.abs(shot.height - window[1]) <= 1,
              `${what}: a screenshot of ${shot.width}x${shot.height}, in screen pixels`);
    assertWholePixels(shot, drawn, zoom, what);
    await context.close();
  }
  await server.close();
});

// The page's size and scale changed while it is open: a step's viewport
// (width, height, deviceScaleFactor), the picture's size then.
async function assertFittedAgain(changes) {
  const server = await servePage();
  const {context, page} = await openZoomed(server.url, [1280, 800], 1);
  for (const {viewport, shown} of changes) {
    const ratio = viewport.deviceScaleFactor;
    await page.setViewport(viewport);
    // Fitted when the browser tells the page, in a moment (before, the old
    // size is cut to the page's width).
    await page.waitForFunction(([ratio, width, height]) => {
      const box = document.getElementById('vga').getBoundingClientRect();
      return window.devicePixelRatio === ratio && Math.round(box.width * ratio) === width &&
             Math.round(box.height * ratio) === height;
    }, [ratio, ...shown]).catch(() => {});
    const {canvas} = await layout(page);
    assert.deepEqual([canvas.width, canvas.height].map(css => Math.round(css * ratio)), shown,
                     `${viewport.width}x${viewport.height} at ${ratio}`);
  }
  await context.close();
  await server.close();
}

test('zoomed while it is open, the picture is fitted again', {skip}, () => assertFittedAgain([
  {viewport: {width: 640, height: 400, deviceScaleFactor: 2}, shown: [1280, 711]},
  {viewport: {width: 853, height: 533, deviceScaleFactor: 1.5}, shown: [1279, 711]},
  {viewport: {width: 1280, height: 800, deviceScaleFactor: 1}, shown: [720, 400]},
]));

// The window moved to a screen of 1.5 screen pixels to a CSS pixel: the
// scale alone changes, and no resize tells the page. Chromium's emulated
// scale tells no media query's listener either, as a screen's does.
const scaleAloneUntold = ENGINE === 'chromium' &&
                         'Chromium\'s emulated scale tells no media query\'s listener';
test('on a screen of other pixels, the picture is fitted again', {skip: skip || scaleAloneUntold},
     () => assertFittedAgain([
  // 1920 x 1084: fits 2.667 (2 fills 75 %): the screen's width.
  {viewport: {width: 1280, height: 800, deviceScaleFactor: 1.5}, shown: [1920, 1067]},
  {viewport: {width: 1280, height: 800, deviceScaleFactor: 1}, shown: [720, 400]},
]));

// At 400 % a 1280 px window is 320 CSS px across: the header's controls take
// a second line rather than widen the page.
test('at 400 % of a 1280x800 window nothing scrolls', {skip}, async () => {
  const server = await servePage();
  const {context, page} = await openZoomed(server.url, [1280, 800], 4);
  const seen = await layout(page);
  assertNothingScrolls(seen, `${ENGINE} at 400 %`);
  assert.ok(seen.canvas.top >= seen.header.bottom && seen.canvas.right <= seen.across + 0.5,
            `the picture at ${JSON.stringify(seen.canvas)} under the header`);
  await context.close();
  await server.close();
});

// The browser's own zoom, three steps of Ctrl and + (Chromium's 110, 125
// and 150 %, Firefox's 110, 120 and 133 %, WebKitGTK's 120, 144 and 173 %):
// the picture, in the window's own pixels, grows at each step until it
// fills the space under the header, and nothing scrolls. (WebKitGTK keeps
// devicePixelRatio at 1 and enlarges its CSS pixels: the picture keeps its
// 720 CSS px and grows with them.)
const WINDOW = {width: 1280, height: 800}, ZOOM_STEPS = 3;

test('the browser\'s own zoom enlarges the picture', {skip: windowed.skip}, async () => {
  const server = await servePage();
  const context = await windowed.browser.newContext({viewport: WINDOW});
  const page = await openPage(windowed.browser, server.url, {context});
  await waitForRow(page, 22, BAR_HELP);
  // The picture's width in the window's pixels, what the zoom is.
  const look = async () => {
    const seen = await layout(page);
    const zoom = WINDOW.width / seen.across;
    return {...seen, zoom, shown: Math.round(seen.canvas.width * zoom)};
  };
  const sizes = [(await look()).shown];
  assert.equal(sizes[0], 720, 'at 100 %');
  for (let step = 1; step <= ZOOM_STEPS; ++step) {
    const before = await look();
    await pressThroughX(page, x.display, 'Control+plus');
    await page.waitForFunction(across => document.documentElement.clientWidth < across,
                               before.across);
    // Fitted when the browser has told the page: in the frame the new size
    // is drawn in, before its animation frames.
    await page.evaluate(() => new Promise(drawn => requestAnimationFrame(() =>
        requestAnimationFrame(drawn))));
    const seen = await look();
    const what = `step ${step}, at ${Math.round(seen.zoom * 100)} %`;
    sizes.push(seen.shown);
    const fills = seen.canvas.width >= seen.across - 1 ||
                  seen.canvas.height >= seen.high - Math.ceil(seen.header.bottom) - 1;
    assert.ok(seen.shown >= before.shown || fills,
              `${what}: the picture ${seen.shown} screen px across, ${before.shown} before`);
    assertNothingScrolls(seen, what);
  }
  assert.ok(sizes[ZOOM_STEPS] > sizes[0] * 1.2, `the picture across at each step: ${sizes}`);
  await pressThroughX(page, x.display, 'Control+0');
  await context.close();
  await server.close();
});
