// The page's tests on a phone or a tablet. In Chromium, as it emulates them:
// touch alone (isMobile, hasTouch, its device pixels), the on-screen keys
// tapped, and the phone's own keyboard sending what phones send, input
// events and compositions through the DevTools protocol, never a key event.
// Chromium is driven here through playwright-core, whose contexts emulate a
// phone (the driver of engines.mjs has no such contexts): its pages are
// playwright's own, and take page.mjs's helpers made of evaluate.
// In WebKitGTK, every iPhone's engine, a phone-sized window of the driver's
// (engines.mjs) under an Xvfb of the suite's own: its WebDriver has no
// touch, so the keys are clicked by the driver's pointer, and the phone's
// keyboard is the browser's own editing (text inserted, no key event).
import {existsSync} from 'node:fs';
import path from 'node:path';

import {engineMissing, launchEngine} from './engines.mjs';
import {ENGINE, PAGE, skipSuite} from './page.mjs';
import {findWindow, focusWindow, startXvfb, XDOTOOL} from './xserver.mjs';

// The engines a phone is a subject in.
export const PHONE_ENGINES = ['chromium', 'webkit'];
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

// The suite's browser, or why there is none (skipped, failing under CI);
// engines: those of PHONE_ENGINES the suite's subject exists in.
export async function openPhoneBrowser(engines = PHONE_ENGINES) {
  if (!engines.includes(ENGINE))
    return {browser: null, skip: `not a subject in ${ENGINE}: only ${engines.join(', ')}`};
  let why = '';
  let browser = null;
  if (!existsSync(path.join(PAGE, 'index.html'))) why = `no page built in "${PAGE}"`;
  else if (ENGINE === 'webkit') ({browser, why} = await openWebKit());
  else if (!existsSync(CHROMIUM)) why = `no Chromium at ${CHROMIUM}`;
  else {
    try {
      const {chromium} = await import('playwright-core');
      browser = await chromium.launch(LAUNCH);
    } catch (error) {
      why = `Chromium can't be started through playwright-core: ${error.message.split('\n')[0]}`;
    }
  }
  if (browser && ENGINE === 'chromium') {
    const newContext = browser.newContext.bind(browser);
    browser.newContext = async (...args) => noteProblems(await newContext(...args));
  }
  return {browser, skip: skipSuite(why)};
}

// MiniBrowser's toolbar keeps its window wider than a phone (447 CSS px at
// least): its widgets without their least widths and padding, it takes 360.
const NARROW_TOOLBAR = 'button, entry { min-width: 0; padding: 0; }';

async function openWebKit() {
  const missing = await engineMissing('webkit');
  if (missing) return {why: missing};
  if (!existsSync(XDOTOOL)) return {why: `no ${XDOTOOL} to give the window the focus`};
  try {
    const x = await startXvfb();
    const browser = await launchEngine('webkit', {display: x.display, gtkStyle: NARROW_TOOLBAR});
    // Each page's window focused, as a phone's page is.
    const newContext = browser.newContext;
    browser.newContext = async (...args) => {
      const context = await newContext(...args);
      const newPage = context.newPage;
      context.newPage = async () => {
        const page = await newPage();
        focusWindow(x.display, await findWindow(x.display, page.pid));
        return page;
      };
      return context;
    };
    const close = browser.close;
    browser.close = async () => {
      await close();
      await x.close();
    };
    return {browser};
  } catch (error) {
    return {why: `webkit can't be started: ${error.message.split('\n')[0]}`};
  }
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

// A phone's context: in Chromium the profile emulated; in WebKitGTK a window
// whose page is the profile's size (a screen pixel to a CSS pixel).
export async function phoneContext(browser, profile, options = {}) {
  if (ENGINE !== 'webkit') {
    return browser.newContext({viewport: profile.viewport,
                               deviceScaleFactor: profile.deviceScaleFactor, isMobile: true,
                               hasTouch: true, ...options});
  }
  const context = await browser.newContext({viewport: profile.viewport});
  const {width, height} = context.viewport;
  if (width !== profile.viewport.width || height !== profile.viewport.height) {
    await context.close();
    throw new Error(`WebKitGTK's window gives a page of ${width}x${height}, not ${
        profile.viewport.width}x${profile.viewport.height}`);
  }
  return context;
}

// The on-screen keys shown now, as labelled.
export function barLabels(page) {
  return page.evaluate(() => {
    const bar = document.getElementById('barra');
    return bar.hidden ? null : [...bar.querySelectorAll('button')].map(key => key.textContent);
  });
}

// Taps the on-screen key with that label; in WebKitGTK its button is
// clicked (#barra button[data-tecla=NAME]), found again if the bar was
// drawn anew meanwhile.
export async function tapKey(page, label) {
  if (ENGINE !== 'webkit') {
    const keys = page.locator('#barra button').filter({hasText: new RegExp(`^${label}$`)});
    return keys.first().tap();
  }
  const name = await page.evaluate(label => {
    const key = [...document.querySelectorAll('#barra button')].find(key => key.textContent === label);
    return key ? key.dataset.tecla : null;
  }, label);
  if (!name) throw new Error(`no key "${label}" on the bar: ${await barLabels(page)}`);
  await page.pointerClick(`#barra button[data-tecla="${name}"]`);
}

// The phone's keyboard. In Chromium, a session of the DevTools protocol on
// the page; in WebKitGTK, whose driver has no input method, the browser's
// own editing of the focused field (text inserted, as a phone's keyboard
// inserts a word it offers), a composition its events as the page gets them.
export async function phoneKeyboard(page) {
  if (ENGINE === 'webkit') return editingKeyboard(page);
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
    input: inputType => sendInput(page, inputType),
  };
}

// An input event the keyboard sends with no text: insertLineBreak, deleteContentBackward.
function sendInput(page, inputType) {
  return page.evaluate(inputType => {
    document.getElementById('teclado').dispatchEvent(
        new InputEvent('beforeinput', {inputType, bubbles: true, cancelable: true}));
  }, inputType);
}

function editingKeyboard(page) {
  const insert = text => page.evaluate(text => {
    if (document.activeElement.id !== 'teclado') throw new Error('the field has no focus');
    if (!document.execCommand('insertText', false, text)) throw new Error(`"${text}" not inserted`);
  }, text);
  return {
    type: async text => {
      for (const character of text) await insert(character);
    },
    // The composition's text in the field, the input events saying it is
    // being composed; committed, the text replaces it.
    compose: text => page.evaluate(text => {
      const field = document.getElementById('teclado');
      if (!field.composing) {
        field.composing = true;
        field.dispatchEvent(new CompositionEvent('compositionstart', {data: ''}));
      }
      field.value = text;
      field.dispatchEvent(new CompositionEvent('compositionupdate', {data: text}));
      field.dispatchEvent(new InputEvent('input', {inputType: 'insertCompositionText', data: text,
                                                   isComposing: true, bubbles: true}));
      // The page emptying the field ends the composition.
      if (field.value !== text) field.composing = false;
    }, text),
    commit: text => page.evaluate(text => {
      const field = document.getElementById('teclado');
      field.select();
      document.execCommand('insertText', false, text);
      if (field.composing) {
        field.composing = false;
        field.dispatchEvent(new CompositionEvent('compositionend', {data: text}));
      }
    }, text),
    input: inputType => sendInput(page, inputType),
  };
}

// A click of the mouse on the element: playwright's in Chromium, the
// driver's pointer in WebKitGTK.
export function clickOn(page, selector) {
  return ENGINE === 'webkit' ? page.pointerClick(selector) : page.click(selector);
}
