// The page's tests on a phone or a tablet as Chromium emulates them: touch
// alone (isMobile, hasTouch, its device pixels), the on-screen keys tapped,
// and the phone's own keyboard sending what phones send, input events and
// compositions through the DevTools protocol, never a key event.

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
