// What a page's elements say and do, as the suites ask for them, on any
// engine's page of the driver (engines.mjs): each made of evaluate.
const WAIT_MS = 5000, LOOK_EVERY_MS = 10;

const until = (page, holds, what, ms) => async (...args) => {
  const end = Date.now() + ms;
  for (;;) {
    // A page between two documents has nothing to ask: asked again.
    const value = await page.evaluate(holds, args.length > 1 ? args : args[0]).catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${ms} ms for ${what}`);
    await new Promise(later => setTimeout(later, LOOK_EVERY_MS));
  }
};
export function withHelpers(page, context) {
  if (page.keyboard) return page;
  const on = (selector, fn) => page.evaluate(`(${fn})(document.querySelector(${
      JSON.stringify(selector)}))`);
  return Object.assign(page, {
    keyboard: {press: key => page.press(key), type: text => page.type(text)},
    context: () => context,
    waitForTimeout: ms => new Promise(later => setTimeout(later, ms)),
    waitForFunction: (fn, arg, {timeout = WAIT_MS} = {}) =>
      until(page, fn, `${fn}`, timeout)(arg),
    textContent: selector => on(selector, element => element.textContent),
    isChecked: selector => on(selector, element => element.checked),
    isVisible: selector => on(selector, element => element.getClientRects().length > 0 &&
                                                   getComputedStyle(element).visibility !== 'hidden'),
    // A click as the page's own script would make it.
    click: selector => on(selector, element => {
      element.click();
      return true;
    }),
    check: selector => on(selector, element => {
      if (!element.checked) element.click();
      return true;
    }),
    waitForSelector: (selector, {timeout = WAIT_MS} = {}) => until(page, selector => {
      const element = document.querySelector(selector);
      return Boolean(element && element.getClientRects().length > 0);
    }, `${selector} shown`, timeout)(selector),
    boundingBox: selector => on(selector, element => {
      const box = element.getBoundingClientRect();
      return {x: box.x, y: box.y, width: box.width, height: box.height};
    }),
  });
}

