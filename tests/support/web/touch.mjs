// The page's tests on a phone or a tablet as Chromium emulates them: touch
// alone (isMobile, hasTouch, its device pixels), the on-screen keys tapped,
// and the phone's own keyboard sending what phones send, input events and
// compositions through the DevTools protocol, never a key event. Chromium
// is driven here through playwright-core, whose contexts emulate a phone
// (the driver of engines.mjs has no such contexts): its pages are
// playwright's own, and take page.mjs's helpers made of evaluate.
import {existsSync} from 'node:fs';
import path from 'node:path';

import {ENGINE, PAGE, skipSuite} from './page.mjs';

const CHROMIUM = process.env.MEMORILUX_CHROMIUM || '/usr/bin/chromium';
// Chromium as root runs without its sandbox, which needs a user of its own.
const LAUNCH = {executablePath: CHROMIUM,
                args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []};

// The messages a page writes that a suite fails on, as the driver's: its
// errors and warnings, the browser's own about the page's loads among them.
const PROBLEM_TYPES = new Set(['error', 'warning', 'assert']);

// Each page the context opens noting its problems in page.problems, which
// page.mjs checks when the test ends.
function noteProblems(context) {
  const newPage = context.newPage.bind(context);
  context.newPage = async () => {
    const page = await newPage();
    page.problems = [];
    page.on('console', message => {
      if (!PROBLEM_TYPES.has(message.type())) return;
      const where = message.location()?.url;
      page.problems.push(`${message.type()}: ${message.text()}${where ? ` ${where}` : ''}`);
    });
    page.on('pageerror', error => page.problems.push(`page error: ${error.message}`));
    return page;
  };
  return context;
}

// The suite's Chromium, or why there is none (skipped, failing under CI).
export async function openPhoneBrowser() {
  if (ENGINE !== 'chromium')
    return {browser: null, skip: `not a subject in ${ENGINE}: phones are Chromium's emulation`};
  let why = '';
  let browser = null;
  if (!existsSync(path.join(PAGE, 'index.html'))) why = `no page built in "${PAGE}"`;
  else if (!existsSync(CHROMIUM)) why = `no Chromium at ${CHROMIUM}`;
  else {
    try {
      const {chromium} = await import('playwright-core');
      browser = await chromium.launch(LAUNCH);
    } catch (error) {
      why = `Chromium can't be started through playwright-core: ${error.message.split('\n')[0]}`;
    }
  }
  if (browser) {
    const newContext = browser.newContext.bind(browser);
    browser.newContext = async (...args) => noteProblems(await newContext(...args));
  }
  return {browser, skip: skipSuite(why)};
}

// A Chromium of its own keeping what pages store in a profile folder, as a
// player's does (the browser's contexts are private windows): its one context.
export async function openPhoneProfile(folder) {
  const {chromium} = await import('playwright-core');
  return noteProblems(await chromium.launchPersistentContext(folder, LAUNCH));
}

// The profiles: a small phone both ways, a large phone, a tablet.
export const PROFILES = [
  {name: 'phone-360x640', viewport: {width: 360, height: 640}, deviceScaleFactor: 3},
  {name: 'phone-640x360', viewport: {width: 640, height: 360}, deviceScaleFactor: 3},
  {name: 'phone-412x915', viewport: {width: 412, height: 915}, deviceScaleFactor: 2.6},
  {name: 'tablet-820x1180', viewport: {width: 820, height: 1180}, deviceScaleFactor: 2},
];

export function phoneContext(browser, profile, options = {}) {
  return browser.newContext({viewport: profile.viewport, deviceScaleFactor: profile.deviceScaleFactor,
                             isMobile: true, hasTouch: true, ...options});
}

// The on-screen keys shown now, as labelled.
export function barLabels(page) {
  return page.evaluate(() => {
    const bar = document.getElementById('barra');
    return bar.hidden ? null : [...bar.querySelectorAll('button')].map(key => key.textContent);
  });
}

// Taps the on-screen key with that label.
export async function tapKey(page, label) {
  const keys = page.locator('#barra button').filter({hasText: new RegExp(`^${label}$`)});
  await keys.first().tap();
}

// The phone's keyboard: a session of the DevTools protocol on the page.
export async function phoneKeyboard(page) {
  const cdp = await page.context().newCDPSession(page);
  return {
    // Text as a phone's keyboard types it: a key event the page can't read
    // (229) is none of the game's; then the text.
    type: async text => {
      for (const character of text) await cdp.send('Input.insertText', {text: character});
    },
    // A letter being composed, then committed (or left composing).
    compose: text => cdp.send('Input.imeSetComposition',
                              {text, selectionStart: text.length, selectionEnd: text.length}),
    commit: text => cdp.send('Input.insertText', {text}),
    // An input event the keyboard sends with no text: insertLineBreak, deleteContentBackward.
    input: inputType => page.evaluate(inputType => {
      document.getElementById('teclado').dispatchEvent(
          new InputEvent('beforeinput', {inputType, bubbles: true, cancelable: true}));
    }, inputType),
  };
}
