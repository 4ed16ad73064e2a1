// Caps Lock in the answer field as the keyboard has it, whatever the Caps
// Lock key's own events report: Chromium on X11 reports, on both of them,
// the state from before the key toggled it when it turns off. The events
// here are sent to the page as such a browser sends them (headless
// Chromium's own key presses can't set Caps Lock); the same through the X
// server's own keys needs a browser with a window under Xvfb.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {catchNumber, openBrowser, openPage, servePage, waitForAnswer, waitForText} from
    '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const SHOWN_MS = 100;  // the field shows the state this soon (the fault: until another key)

async function answerField(page) {
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  await catchNumber(page);
  await waitForAnswer(page, '');
}

// Events of a key as the browser sends them to the field: [type, key,
// the Caps Lock state reported].
const send = (page, events) => page.evaluate(events => {
  const field = document.getElementById('teclado');
  for (const [type, key, caps] of events)
    field.dispatchEvent(new KeyboardEvent(type, {key, code: key === 'CapsLock' ? key : 'ShiftLeft',
                                                 modifierCapsLock: caps, bubbles: true}));
}, events);

const CASES = [
  // As Chromium sends them on X11 (measured with xdotool under Xvfb): the
  // press tells the state before; the release tells it on, either way.
  {what: 'turned on, as Chromium on X11 tells it',
   before: false, events: [['keydown', 'CapsLock', false], ['keyup', 'CapsLock', true]],
   shown: 'MAYUSCULA'},
  {what: 'turned off, as Chromium on X11 tells it',
   before: true, events: [['keydown', 'CapsLock', true], ['keyup', 'CapsLock', true]],
   shown: 'minúscula'},
  {what: 'turned on, its events telling the state before',
   before: false, events: [['keydown', 'CapsLock', false], ['keyup', 'CapsLock', false]],
   shown: 'MAYUSCULA'},
  {what: 'turned on, its events telling the state after',
   before: false, events: [['keydown', 'CapsLock', true], ['keyup', 'CapsLock', true]],
   shown: 'MAYUSCULA'},
  {what: 'turned off, its events telling the state after',
   before: true, events: [['keydown', 'CapsLock', false], ['keyup', 'CapsLock', false]],
   shown: 'minúscula'},
  {what: 'turned off by its release alone',
   before: true, events: [['keyup', 'CapsLock', false]], shown: 'minúscula'},
];

test('the answer field shows Caps Lock as the keyboard has it', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await answerField(page);
  for (const c of CASES) {
    // Another key tells the state before, as every key's events do.
    await send(page, [['keydown', 'Shift', c.before], ['keyup', 'Shift', c.before]]);
    await waitForText(page, c.before ? 'MAYUSCULA' : 'minúscula');
    await send(page, c.events);
    await waitForText(page, c.shown, SHOWN_MS * 10).catch(error => {
      throw new Error(`${c.what}: ${error.message}`);
    });
    // And it stays so.
    await page.waitForTimeout(SHOWN_MS);
    await waitForText(page, c.shown, 0).catch(error => {
      throw new Error(`${c.what}: ${error.message}`);
    });
  }
  await server.close();
});
