// The driver's backend for Chromium (the DevTools protocol) and Firefox
// (WebDriver BiDi), both through npm's puppeteer-core and Debian's browsers.
import {splitKeys} from './keys.mjs';

// Chromium where the tests are told (MEMORILUX_CHROMIUM: Chromium or Google
// Chrome anywhere), else Debian's.
export const CHROMIUM = process.env.MEMORILUX_CHROMIUM || '/usr/bin/chromium';

const BROWSERS = {
  chromium: {browser: 'chrome', executablePath: CHROMIUM},
  firefox: {browser: 'firefox', executablePath: '/usr/bin/firefox-esr'},
};

// The messages a page writes that a suite fails on: its errors and warnings,
// the browser's own about the page's loads among them.
const PROBLEM_TYPES = new Set(['error', 'warn', 'warning', 'assert']);

// options: display (an X display: the browser in a window there, not
// headless), env (more of the browser's environment), userDataDir (a
// profile that outlives the browser), sound (the browser's audio not muted),
// scrollbars (Chromium's shown, as a player has them: headless hides them),
// prefs (Firefox's preferences, such as a player sets in about:config).
export async function launchPuppeteer(engine, options = {}) {
  const {default: puppeteer} = await import('puppeteer-core');
  const {browser, executablePath} = BROWSERS[engine];
  const env = {...process.env, ...options.env};
  if (options.display) env.DISPLAY = options.display;
  const args = [];
  if (engine === 'chromium') {
    // Chromium as root runs without its sandbox, which needs a user of its own.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    if (options.display) args.push('--window-position=0,0');
  }
  const launched = await puppeteer.launch({
    browser, executablePath, env, args,
    headless: !options.display,
    userDataDir: options.userDataDir,
    extraPrefsFirefox: options.prefs,
    defaultViewport: null,
    ignoreDefaultArgs: [...options.sound ? ['--mute-audio'] : [],
                        ...options.scrollbars ? ['--hide-scrollbars'] : []],
    protocolTimeout: 60000,
  });
  const version = await launched.version();
  return {
    engine, version, pid: launched.process()?.pid,
    async newContext({viewport} = {}) {
      // A profile kept on the disk has the one context, as a player's browser.
      const context = options.userDataDir ? launched.defaultBrowserContext() :
                                            await launched.createBrowserContext();
      return {
        viewport: viewport || DEFAULT_VIEWPORT, pid: launched.process()?.pid,
        newPage: async () => wrapPage(engine, await context.newPage(), viewport,
                                      launched.process()?.pid),
        // Once: a test may close what the helpers close again after it.
        close: () => options.userDataDir || context.closed ? Promise.resolve() :
                                                             context.close().catch(() => {}),
      };
    },
    close: () => launched.close().catch(() => {}),
  };
}

const DEFAULT_VIEWPORT = {width: 1280, height: 720};

const adaptedListeners = new WeakMap();
function adapted(event, listener) {
  if (event !== 'console') return listener;
  if (adaptedListeners.has(listener)) return adaptedListeners.get(listener);
  const adapter = message => listener({
    type: () => message.type() === 'warn' ? 'warning' : message.type(),
    text: () => message.text(), location: () => message.location(),
  });
  adaptedListeners.set(listener, adapter);
  return adapter;
}

async function wrapPage(engine, page, viewport = DEFAULT_VIEWPORT, pid = 0) {
  await page.setViewport(viewport);
  const problems = [];
  page.on('console', message => {
    if (!PROBLEM_TYPES.has(message.type())) return;
    const where = message.location()?.url;
    problems.push(`${message.type()}: ${message.text()}${where ? ` ${where}` : ''}`);
  });
  page.on('pageerror', error => problems.push(`page error: ${error.message}`));
  const keyboard = page.keyboard;
  // Firefox's BiDi keyboard knows Space only as its character.
  const name = key => key === 'Space' ? ' ' : key;
  return {
    engine, problems, pid,
    // Done once the document is parsed; the suites wait for what it shows.
    goto: url => page.goto(url, {waitUntil: 'domcontentloaded'}),
    reload: () => page.reload({waitUntil: 'domcontentloaded'}),
    addInitScript: script => page.evaluateOnNewDocument(script),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    async press(combination) {
      const keys = splitKeys(combination).map(name);
      for (const key of keys) await keyboard.down(key);
      for (const key of keys.reverse()) await keyboard.up(key);
    },
    type: text => keyboard.type(text),
    // The page's window resized, or zoomed: {width, height, deviceScaleFactor}.
    setViewport: size => page.setViewport(size),
    screenshot: () => page.screenshot({type: 'png'}),
    // {runBeforeUnload: true}: as a player closes the tab, asked first.
    close: options => page.close(options),
    // The page's events ('dialog', 'close', 'console', 'pageerror'), a
    // console message's type named as the DOM names it ('warning').
    on: (event, listener) => page.on(event, adapted(event, listener)),
    once: (event, listener) => page.once(event, adapted(event, listener)),
    off: (event, listener) => page.off(event, adapted(event, listener)),
    // Chromium alone: a call of the DevTools protocol for this page.
    async devtools(method, params) {
      const session = await page.createCDPSession();
      try {
        return await session.send(method, params);
      } finally {
        await session.detach();
      }
    },
    // Chromium alone: the media features the page sees, such as
    // {'prefers-reduced-motion': 'reduce'}, kept until changed ('' for the
    // browser's own), the page told at once as when a player changes them.
    ...engine === 'chromium' && {
      emulateMedia: features => page.emulateMediaFeatures(
          Object.entries(features).map(([name, value]) => ({name, value}))),
    },
    // The window's title, by which an X server's tools find it.
    title: () => page.title(),
  };
}
