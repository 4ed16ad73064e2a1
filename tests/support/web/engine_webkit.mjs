// The driver's backend for WebKitGTK: Debian's WebKitWebDriver, a W3C
// WebDriver server over HTTP, driving WebKitGTK's MiniBrowser in a window of
// an X server (it has no headless mode). A driver serves one session at a
// time, so each context is a driver of its own on a port of its own, and its
// browser a process of its own with storage of its own.
import {spawn} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from
    'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {splitKeys, WEBDRIVER_KEYS} from './keys.mjs';

const DRIVER = '/usr/bin/WebKitWebDriver';
export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const DRIVER_START_MS = 30000;  // ample on two busy cores
const DEFAULT_VIEWPORT = {width: 1280, height: 720};
const STALE_TRIES = 20;
const RESIZE_TRIES = 100, RESIZE_LOOK_MS = 20;

const pause = ms => new Promise(later => setTimeout(later, ms));

function freePort() {
  return new Promise((found, failed) => {
    const probe = createServer();
    probe.on('error', failed);
    probe.listen(0, '127.0.0.1', () => {
      const {port} = probe.address();
      probe.close(() => found(port));
    });
  });
}

function childrenOf(pid) {
  const children = [];
  for (const name of readdirSync('/proc').filter(entry => /^[0-9]+$/.test(entry))) {
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      if (Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === pid) children.push(Number(name));
    } catch (error) {
      // gone meanwhile
    }
  }
  return children;
}

// options: display (the X server, required), env (more of the browser's
// environment), gtkSettings (GTK's settings the browser runs with, such as
// a player's desktop sets: {'gtk-enable-animations': false}), gtkStyle (GTK's
// style sheet for the browser's own widgets, its toolbar: not the page's).
export async function launchWebKit(options = {}) {
  if (!options.display) throw new Error('WebKitGTK needs an X display');
  const contexts = new Set();
  const engine = {
    engine: 'webkit', version: '',
    async newContext({viewport} = {}) {
      const context = await openSession(options, viewport || DEFAULT_VIEWPORT);
      engine.version = context.version;
      return keptOpen(contexts, context);
    },
    close: () => Promise.all([...contexts].map(context => context.close())),
  };
  return engine;
}

// The context, among the browser's open ones (contexts, a Set) until it is
// closed: what the browser's close() closes.
// Removes a browser's folder, trying again while a process of the browser
// still writes there (it outlives its driver by a moment).
export async function removeBrowserFolder(folder) {
  for (let tries = 0; ; ++tries) {
    try {
      return rmSync(folder, {recursive: true, force: true});
    } catch (error) {
      if (tries > 40) throw error;
      await pause(50);
    }
  }
}

export function keptOpen(contexts, context) {
  contexts.add(context);
  const close = context.close;
  context.close = () => {
    contexts.delete(context);
    return close();
  };
  return context;
}

async function openSession(options, viewport) {
  const port = await freePort();
  // What the browser keeps (caches, its data), in a folder removed with it.
  const home = mkdtempSync(path.join(tmpdir(), 'memorilux-webkit-'));
  if (options.gtkSettings) {
    mkdirSync(path.join(home, 'config', 'gtk-3.0'), {recursive: true});
    const settings = Object.entries(options.gtkSettings).map(([name, value]) => `${name}=${value}`);
    writeFileSync(path.join(home, 'config', 'gtk-3.0', 'settings.ini'),
                  ['[Settings]', ...settings].join('\n'));
  }
  if (options.gtkStyle) {
    mkdirSync(path.join(home, 'config', 'gtk-3.0'), {recursive: true});
    writeFileSync(path.join(home, 'config', 'gtk-3.0', 'gtk.css'), options.gtkStyle);
  }
  const driver = spawn(DRIVER, [`--port=${port}`], {
    env: {...process.env, ...options.env, DISPLAY: options.display,
          XDG_CACHE_HOME: path.join(home, 'cache'), XDG_DATA_HOME: path.join(home, 'data'),
          XDG_CONFIG_HOME: path.join(home, 'config'), MESA_SHADER_CACHE_DISABLE: 'true'},
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  // Its folder removed once the browser is gone too (it outlives the
  // driver's end by a moment).
  let browserPid = 0;
  const ended = new Promise(done => driver.on('exit', done)).then(async () => {
    for (let wait = 0; browserPid && existsSync(`/proc/${browserPid}`) && wait < 50; ++wait)
      await pause(50);
    return removeBrowserFolder(home);
  });
  let driverError = '';
  driver.stderr.on('data', data => driverError += data);
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {
      method, headers: {'Content-Type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const {value} = await response.json();
    if (value && value.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  };
  const started = Date.now();
  for (;;) {
    try {
      if ((await call('GET', '/status')).ready) break;
    } catch (error) {
      if (Date.now() - started > DRIVER_START_MS || driver.exitCode !== null)
        throw new Error(`WebKitWebDriver didn't start: ${driverError || error.message}`);
    }
    await pause(50);
  }
  let session;
  try {
    session = await call('POST', '/session', {capabilities: {alwaysMatch: {
      'webkitgtk:browserOptions': {binary: MINIBROWSER, args: ['--automation']},
    }}});
  } catch (error) {
    driver.kill();
    await ended;
    throw error;
  }
  const at = `/session/${session.sessionId}`;
  const close = async () => {
    if (driver.exitCode !== null) return;
    await call('DELETE', at).catch(() => {});
    driver.kill();
    await ended;
  };
  try {
    // The window's size such that its page's is the viewport: the window's
    // less the page's is its toolbar's. A window has a least size: below it,
    // the page's is larger than asked.
    const rect = `${at}/window/rect`;
    let window = await call('POST', rect, {x: 0, y: 0, ...viewport});
    const page = await pageSizeIn(call, at, window);
    window = await call('POST', rect, {width: window.width + viewport.width - page.width,
                                       height: window.height + viewport.height - page.height});
    viewport = await pageSizeIn(call, at, window);
  } catch (error) {
    await close();
    throw error;
  }
  browserPid = childrenOf(driver.pid)[0];
  return {newPage: async () => webKitPage(call, at, browserPid), close, viewport, pid: driver.pid,
          version: session.capabilities.browserVersion};
}

// The page's size once it is the window's given: a window's new size
// reaches its page a moment later.
async function pageSizeIn(call, at, window) {
  for (let tries = 0; ; ++tries) {
    const [outerWidth, outerHeight, width, height] = await call('POST', `${at}/execute/sync`, {
      script: 'return [outerWidth, outerHeight, innerWidth, innerHeight]', args: []});
    if (outerWidth === window.width && outerHeight === window.height) return {width, height};
    if (tries === RESIZE_TRIES) {
      throw new Error(`the window is ${window.width}x${window.height}, its page's outside ${
          outerWidth}x${outerHeight}`);
    }
    await pause(RESIZE_LOOK_MS);
  }
}

function webKitPage(call, at, browserPid) {
  const problems = [];
  // What the page's console hook (see page.mjs) noted since the last look.
  const harvest = async () => {
    const noted = await call('POST', `${at}/execute/sync`, {script: `
      const noted = window.memoriluxProblems || [];
      window.memoriluxProblems = [];
      return noted;`, args: []}).catch(() => []);
    problems.push(...noted);
    return problems;
  };
  const keyActions = actions => call('POST', `${at}/actions`,
                                     {actions: [{type: 'key', id: 'keys', actions}]});
  const code = key => WEBDRIVER_KEYS[key] || key;
  return {
    engine: 'webkit', problems, pid: browserPid,
    problemsNow: harvest,
    async goto(url) {
      await harvest();
      await call('POST', `${at}/url`, {url});
    },
    async reload() {
      await harvest();
      await call('POST', `${at}/refresh`, {});
    },
    evaluate: (fn, arg) => call('POST', `${at}/execute/sync`, {
      script: typeof fn === 'function' ? `return (${fn}).apply(null, arguments)` :
                                         `return eval(arguments[0])`,
      args: typeof fn === 'function' ? [arg === undefined ? null : arg] : [fn],
    }),
    async press(combination) {
      const keys = splitKeys(combination).map(code);
      await keyActions([...keys.map(value => ({type: 'keyDown', value})),
                        ...keys.reverse().map(value => ({type: 'keyUp', value}))]);
    },
    async type(text) {
      const actions = [];
      for (const value of text) actions.push({type: 'keyDown', value}, {type: 'keyUp', value});
      await keyActions(actions);
    },
    // A click of the driver's pointer on the element (the first the selector
    // finds), as a mouse clicks it. Found again where the page replaced it
    // meanwhile.
    async pointerClick(selector) {
      for (let tries = 0; ; ++tries) {
        try {
          const found = await call('POST', `${at}/element`, {using: 'css selector', value: selector});
          return await call('POST', `${at}/element/${Object.values(found)[0]}/click`, {});
        } catch (error) {
          if (tries >= STALE_TRIES || !/stale element/.test(error.message)) throw error;
        }
      }
    },
    screenshot: async () => Buffer.from(await call('GET', `${at}/screenshot`), 'base64'),
    close: async () => {},  // the context's, with its session
    title: () => call('GET', `${at}/title`),
  };
}
