// WebKitGTK's MiniBrowser as a person runs it, for what its WebDriver can't
// show: without --automation (an automated browser lets every page go
// without its beforeunload question), in a window of an X server, keys and
// clicks through that server. Its page is read through a bridge: a script
// served before the page's own (openPage serves page.servedScript) asks the
// bridge, a server of its own, what to evaluate, and answers there; each
// document says when it starts, what was asked of the one before failing.
//
// The browser's question before leaving is drawn inside its window (no
// window of its own): it is found in the window's picture, a box of GTK's
// dialog colour, "Stay on Page" the left of its two buttons.
import {spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import path from 'node:path';

import {keptOpen, MINIBROWSER, removeBrowserFolder} from './engine_webkit.mjs';
import {withHelpers} from './page_helpers.mjs';
import {findWindow, sendXKeys, XDOTOOL} from './xserver.mjs';

const IMPORT = '/usr/bin/import';
const START_MS = 30000;      // the window open and its first document started (two busy cores)
const ANSWER_MS = 3000;      // a document answering what it was asked
const POLL_MS = 10000;       // a document's question to the bridge held at most
const LOOK_EVERY_MS = 200;   // the window's picture looked at for the question
const TOOL_MS = 10000;       // an X tool (import, xdotool) done, or given up
// The question's box: GTK's (Adwaita's) dialog colour, at least this wide
// and tall in rows of its colour alone; its buttons below them, this high.
const DIALOG_RGB = [246, 245, 244];
const DIALOG_LEAST_WIDTH = 200, DIALOG_LEAST_ROWS = 40, BUTTON_ROW_PX = 44;

const GONE = 410;  // a document's question when another has started since
const pause = ms => new Promise(later => setTimeout(later, ms));

// What runs in the page: asks the bridge for what to evaluate, answers, asks
// again, until the bridge says another document has started (gone).
function bridgeScript(bridge, gone) {
  const documentId = Math.random().toString(36).slice(2);
  const say = (what, body) => fetch(`${bridge}${what}?document=${documentId}`,
                                    {method: 'POST', body: JSON.stringify(body)});
  const ask = async () => {
    for (;;) {
      try {
        const response = await fetch(`${bridge}next?document=${documentId}`);
        if (response.status === gone) return;
        if (response.status !== 200) continue;
        const job = await response.json();
        let answer;
        try {
          const value = job.isFunction ? await (0, eval)(`(${job.source})`)(job.arg) :
                                         await (0, eval)(job.source);
          answer = {id: job.id, value: value === undefined ? null : value};
        } catch (error) {
          answer = {id: job.id, error: String(error)};
        }
        await say('done', answer);
      } catch (error) {
        await new Promise(later => setTimeout(later, 100));  // the bridge away a moment
      }
    }
  };
  say('hello', {}).then(ask, ask);
}

function startBridge() {
  const jobs = [];              // waiting for a document to ask
  const given = new Map();      // id: the job given, waiting for its answer
  const polls = [];             // documents' questions held until a job comes
  const documents = [];         // each document's id, as each started
  let lastId = 0;
  const answer = (response, status, body) => {
    response.writeHead(status, {'Access-Control-Allow-Origin': '*', 'Content-Type': 'text/plain'});
    response.end(body === undefined ? '' : JSON.stringify(body));
  };
  const handOut = () => {
    while (jobs.length && polls.length) {
      const poll = polls.shift();
      clearTimeout(poll.timer);
      const job = jobs.shift();
      given.set(job.id, job);
      answer(poll.response, 200, {id: job.id, source: job.source, arg: job.arg,
                                  isFunction: job.isFunction});
    }
  };
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://x');
    const document = url.searchParams.get('document');
    let body = '';
    request.on('data', data => body += data);
    request.on('end', () => {
      if (url.pathname === '/hello') {
        documents.push(document);
        // The documents before it are gone, and what they were asked with them.
        for (const poll of polls.splice(0)) {
          clearTimeout(poll.timer);
          answer(poll.response, 204);
        }
        for (const job of given.values()) job.failed(new Error('the page left its document'));
        given.clear();
        return answer(response, 204);
      }
      if (url.pathname === '/done') {
        const done = JSON.parse(body);
        const job = given.get(done.id);
        given.delete(done.id);
        if (job && 'error' in done) job.failed(new Error(done.error));
        else if (job) job.done(done.value);
        return answer(response, 204);
      }
      if (url.pathname === '/next' && document === documents[documents.length - 1]) {
        const poll = {document, response};
        poll.timer = setTimeout(() => {
          polls.splice(polls.indexOf(poll), 1);
          answer(response, 204);
        }, POLL_MS);
        polls.push(poll);
        return handOut();
      }
      answer(response, GONE);
    });
  });
  const evaluate = (fn, arg) => new Promise((done, failed) => {
    const job = {id: ++lastId, source: String(fn), arg: arg === undefined ? null : arg,
                 isFunction: typeof fn === 'function', done, failed};
    const timer = setTimeout(() => {
      jobs.splice(jobs.indexOf(job), 1);
      given.delete(job.id);
      failed(new Error(`the page didn't answer in ${ANSWER_MS} ms`));
    }, ANSWER_MS);
    job.done = value => {
      clearTimeout(timer);
      done(value);
    };
    job.failed = error => {
      clearTimeout(timer);
      failed(error);
    };
    jobs.push(job);
    handOut();
  });
  const listening = new Promise(ready => server.listen(0, '127.0.0.1', ready));
  return {
    listening, evaluate, documents,
    url: () => `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise(closed => {
      for (const poll of polls.splice(0)) clearTimeout(poll.timer);
      server.closeAllConnections();
      server.close(() => closed());
    }),
  };
}

// The window's picture as [width, height, its RGB bytes] (ImageMagick's PPM),
// or null when import gave none in time (it waits for ever on a window
// going away, and a wait here holds every timer of the suite).
function windowPicture(display, window) {
  const shot = spawnSync(IMPORT, ['-window', window, '-depth', '8', 'ppm:-'],
                         {env: {...process.env, DISPLAY: display}, maxBuffer: 1 << 26,
                          timeout: TOOL_MS});
  if (shot.status !== 0) return null;
  const header = shot.stdout.subarray(0, 64).toString('latin1')
                     .match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error('import gave no PPM picture');
  return [Number(header[1]), Number(header[2]), shot.stdout.subarray(header[0].length)];
}

// Where the browser's question's buttons are in the window ({stay, leave}:
// points in it), or null when there is no question.
export function findQuestion(width, height, rgb) {
  // Each row's longest run of the dialog's colour: the question's rows are
  // those of the most frequent length, wide enough (the browser's own bars
  // have runs of it too, each of another length).
  const rows = [];
  for (let y = 0; y < height; ++y) {
    let best = 0, bestStart = 0, run = 0;
    for (let x = 0, at = y * width * 3; x < width; ++x, at += 3) {
      if (rgb[at] === DIALOG_RGB[0] && rgb[at + 1] === DIALOG_RGB[1] &&
          rgb[at + 2] === DIALOG_RGB[2]) {
        if (++run > best) [best, bestStart] = [run, x - run + 1];
      } else {
        run = 0;
      }
    }
    if (best >= DIALOG_LEAST_WIDTH) rows.push({y, start: bestStart, length: best});
  }
  const counts = new Map();
  for (const row of rows) counts.set(row.length, (counts.get(row.length) || 0) + 1);
  const [length, count] = [...counts].reduce((a, b) => b[1] > a[1] ? b : a, [0, 0]);
  if (count < DIALOG_LEAST_ROWS) return null;
  const box = rows.filter(row => row.length === length);
  const {start} = box[0];
  const buttons = box[box.length - 1].y + BUTTON_ROW_PX / 2;
  return {stay: [start + Math.round(length / 4), buttons],
          leave: [start + Math.round(3 * length / 4), buttons]};
}

// Why MiniBrowser can't be run so here, or ''.
export function miniBrowserMissing() {
  const absent = [MINIBROWSER, IMPORT, XDOTOOL].filter(file => !existsSync(file));
  return absent.length ? `MiniBrowser as a person runs it needs ${absent.join(', ')}` : '';
}

function xdotool(display, args) {
  const run = spawnSync(XDOTOOL, args, {env: {...process.env, DISPLAY: display}, encoding: 'utf8',
                                        timeout: TOOL_MS});
  if (run.status !== 0) throw new Error(`xdotool ${args.join(' ')}: ${run.stderr || run.status}`);
}

// options: display (the X server, required). Its contexts are browsers of
// their own, each with one page; a page has what the driver's pages have
// (evaluate, press, problemsNow, pid...), Puppeteer's events 'dialog' (a
// dialog's type(), dismiss(): "Stay on Page", accept()) and 'close' (the
// browser gone), and close({runBeforeUnload}).
export function launchMiniBrowser(options = {}) {
  if (!options.display) throw new Error('MiniBrowser needs an X display');
  const contexts = new Set();
  return {
    engine: 'webkit',
    async newContext() {
      return keptOpen(contexts, miniBrowserContext(options.display));
    },
    close: () => Promise.all([...contexts].map(context => context.close())),
  };
}

function miniBrowserContext(display) {
  const home = mkdtempSync(path.join(tmpdir(), 'memorilux-minibrowser-'));
  const bridge = startBridge();
  let browser = null, ended = Promise.resolve(), window = '';
  const listeners = new Set();
  let looking = null, questionUp = false;
  const look = async () => {
    if (!listeners.size || questionUp || !window) return;
    const picture = windowPicture(display, window);
    const question = picture && findQuestion(...picture);
    if (!question) return;
    questionUp = true;
    const click = ([x, y]) => {
      xdotool(display, ['mousemove', '--window', window, String(x), String(y), 'click', '1']);
      questionUp = false;
    };
    const dialog = {type: () => 'beforeunload', dismiss: async () => click(question.stay),
                    accept: async () => click(question.leave)};
    for (const listener of listeners) listener(dialog);
  };
  const page = {
    engine: 'webkit', problems: [], pid: 0,
    servedScript: '',  // set once the bridge listens
    async goto(url) {
      if (browser) return page.evaluate(`location.assign(${JSON.stringify(url)})`);
      browser = spawn(MINIBROWSER, [url], {
        env: {...process.env, DISPLAY: display, XDG_CACHE_HOME: path.join(home, 'cache'),
              XDG_DATA_HOME: path.join(home, 'data'), XDG_CONFIG_HOME: path.join(home, 'config'),
              MESA_SHADER_CACHE_DISABLE: 'true'},
        stdio: 'ignore',
      });
      ended = new Promise(done => browser.on('exit', done));
      page.pid = browser.pid;
      window = await findWindow(display, browser.pid, START_MS);
      const end = Date.now() + START_MS;
      while (!bridge.documents.length) {
        if (Date.now() > end) throw new Error('MiniBrowser\'s page never started');
        await pause(50);
      }
    },
    evaluate: (fn, arg) => bridge.evaluate(fn, arg),
    async problemsNow() {
      const noted = await page.evaluate(() => {
        const noted = window.memoriluxProblems || [];
        window.memoriluxProblems = [];
        return noted;
      }).catch(() => []);
      page.problems.push(...noted);
      return page.problems;
    },
    async press(combination) {
      sendXKeys(display, window, combination);
    },
    async type(text) {
      sendXKeys(display, window, ...[...text]);
    },
    on(event, listener) {
      if (event === 'close') return void ended.then(() => listener());
      if (event !== 'dialog') throw new Error(`MiniBrowser's page has no "${event}" event`);
      listeners.add(listener);
      looking = looking || setInterval(() => look().catch(() => {}), LOOK_EVERY_MS);
    },
    once: (event, listener) => page.on(event, listener),  // each happens once
    off(event, listener) {
      listeners.delete(listener);
      if (!listeners.size && looking) {
        clearInterval(looking);
        looking = null;
      }
    },
    // runBeforeUnload: closed as a person closes it, with the browser's key
    // for it (Ctrl+W), which asks first where the page says so; otherwise at once.
    async close({runBeforeUnload = false} = {}) {
      if (!browser || browser.exitCode !== null || browser.signalCode !== null) return;
      if (runBeforeUnload) sendXKeys(display, window, 'Control+w');
      else browser.kill();
    },
  };
  return {
    async newPage() {
      await bridge.listening;
      page.servedScript = `(${bridgeScript})(${JSON.stringify(bridge.url())}, ${GONE});`;
      return withHelpers(page, null);
    },
    async close() {
      if (looking) clearInterval(looking);
      listeners.clear();
      if (browser && browser.exitCode === null && browser.signalCode === null) browser.kill();
      await ended;
      await bridge.close();
      return removeBrowserFolder(home);
    },
  };
}
