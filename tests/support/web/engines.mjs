// The page's tests' driver: one small interface over each browser engine.
//
//   const browser = await launchEngine('firefox', {display, env, sound, userDataDir,
//                                                 scrollbars});
//   const context = await browser.newContext({viewport: {width, height}});
//   context.viewport         // the page's size had: a window has a least size
//   browser.pid, context.pid // the process that all of theirs run under
//   browser.display          // WebKitGTK's own X server, if no display was given: {display, pid}
//   const page = await context.newPage();
//   await page.goto(url);  page.reload();  page.evaluate(fn, arg);
//   page.press('Control+f');  page.type('ñ¿');  page.screenshot();  // a PNG
//   page.problems            // the console's errors and warnings so far
//   page.pid                 // the process whose window shows it (under X)
//   await context.close();  await browser.close();
//
// Chromium and Firefox run headless, or in a window of the display given;
// WebKitGTK always runs in a window (of an Xvfb of its own when no display is
// given). Where an engine can, a page also has on(event, listener) and
// once ('dialog', 'close', 'console', 'pageerror'), addInitScript(script) (the
// others' pages are given it by the server, see page.mjs), problemsNow() (the
// problems, fetched from the page where the engine can't report them) and
// devtools(method, params) (Chromium's own protocol) and emulateMedia(features)
// (Chromium's: the media features the page sees); Chromium's and Firefox's
// have setViewport({width, height, deviceScaleFactor}) (the window resized,
// or zoomed: its CSS pixels larger). WebKitGTK's page has
// pointerClick(selector): the driver's pointer clicks the element, its
// events the browser's own (a page's click() is the page's script).
import {existsSync} from 'node:fs';

import {CHROMIUM, launchPuppeteer} from './engine_puppeteer.mjs';
import {launchWebKit, MINIBROWSER} from './engine_webkit.mjs';
import {withHelpers} from './page_helpers.mjs';
import {startXvfb, XVFB} from './xserver.mjs';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

// What each engine needs on the machine (scripts/ensure-deps installs it).
const NEEDS = {
  chromium: [CHROMIUM],
  firefox: ['/usr/bin/firefox-esr'],
  webkit: ['/usr/bin/WebKitWebDriver', MINIBROWSER, XVFB],
};

// Why the engine can't run here, or ''.
export async function engineMissing(engine) {
  if (!NEEDS[engine]) return `no engine "${engine}" (one of ${ENGINES.join(', ')})`;
  const absent = NEEDS[engine].filter(file => !existsSync(file));
  if (absent.length) return `${engine} needs ${absent.join(', ')}`;
  if (engine !== 'webkit') {
    try {
      await import('puppeteer-core');
    } catch (error) {
      return `no puppeteer-core among the Node modules (npm ci): ${error.message.split('\n')[0]}`;
    }
  }
  return '';
}

export async function launchEngine(engine, options = {}) {
  const browser = await launchBackend(engine, options);
  // Each page with the helpers of page_helpers.mjs (keyboard.press, click,
  // waitForFunction...).
  const newContext = browser.newContext;
  browser.newContext = async (...args) => {
    const context = await newContext(...args);
    const newPage = context.newPage;
    context.newPage = async () => withHelpers(await newPage(), context);
    return context;
  };
  return browser;
}

async function launchBackend(engine, options) {
  if (engine !== 'webkit') return launchPuppeteer(engine, options);
  if (options.display) return launchWebKit(options);
  const x = await startXvfb();
  const browser = await launchWebKit({...options, display: x.display});
  browser.display = {display: x.display, pid: x.pid};
  const close = browser.close;
  browser.close = async () => {
    await close();
    await x.close();
  };
  return browser;
}
