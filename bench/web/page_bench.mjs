// page_bench.mjs: the page in Debian's browsers, driven through the page's
// tests' driver and helpers (tests/support/web), against its goals, printed
// as Markdown tables: in headless Chromium what a first visit transfers, the
// first frame, the idle CPU with the cursor hidden and blinking, how long
// the canvas shows each number; in Firefox ESR (headless) and WebKitGTK (its
// MiniBrowser, each in an Xvfb of its own) the first frame and the idle CPU,
// each beside a blank page's in the same engine and run.
//   node bench/web/page_bench.mjs [--idle-seconds S] [--idle-windows N] [--navigations N]
//                                 [--plays N] [--engines chromium,firefox,webkit] FOLDER
// FOLDER holds the page as `make web` builds it (build/web). The exit status
// is 0 when every goal is met, 1 when one is not, 2 for a wrong command line.
// The helpers register hooks of node's test runner, whose empty report node
// prints unless told where else: make bench runs it with
// --test-reporter=tap --test-reporter-destination=/dev/null.
import {spawnSync} from 'node:child_process';
import {existsSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {findWindow, focusWindow} from '../../tests/support/web/xserver.mjs';
import {drawsNoted, firstMenu, NOTE_DRAWS, numberTimes} from './canvas_draws.mjs';
import {cpuPercent, cpuSnapshot, PAGE_ROLES} from './chromium_cpu.mjs';

const TRANSFER_GOAL_BYTES = 64 * 1024;
const FIRST_FRAME_GOAL_MS = 150;
const HIDDEN_CPU_GOAL = 0.2, BLINKING_CPU_GOAL = 2.5;  // percent of a core
const DISPLAY_MS = 1000, DISPLAY_MEDIAN_SLACK_MS = 5, DISPLAY_PLAY_SLACK_MS = 20;
const PLAYS_PER_GAME = 7;  // a game of Baja
// What a first visit can't do without: a count that lacks one is no figure.
const FIRST_VISIT_NEEDS = ['index.html', 'page.js', 'memorilux.js', 'memorilux.wasm'];
// Every state reached, how long before the first idle window: Firefox goes
// on with work of its own (its profile, add-ons, reports) for about half a
// minute after it starts, whatever page it shows.
const SETTLE_MS = {chromium: 2000, firefox: 30000, webkit: 5000};
const CURSOR_BLINK_MS = 16 * 1000 / 70;  // the VGA's cursor: 16 frames on, 16 off at 70 Hz
const EXIT_GOALS_MET = 0, EXIT_GOALS_MISSED = 1, EXIT_USAGE = 2;

// For reference, a page of the benchmark's own: a canvas as large as the
// page's, one cell of which changes as often as the cursor blinks.
const BLINKING_CELL = `<!doctype html>
<body style="margin: 0; background: #000"><canvas id="c" width="720" height="400"></canvas>
<script>
const context = document.getElementById('c').getContext('2d', {alpha: false});
const lit = new ImageData(9, 16), dark = new ImageData(9, 16);
lit.data.fill(255);
for (let i = 3; i < dark.data.length; i += 4) dark.data[i] = 255;
let on = false;
setInterval(() => context.putImageData((on = !on) ? lit : dark, 333, 192), ${CURSOR_BLINK_MS});
</script>`;

// For the first frame's reference, a page of the benchmark's own that draws
// a canvas as large as the page's once, as soon as it can: when it drew.
const ONE_DRAW = `<!doctype html>
<body style="margin: 0; background: #000"><canvas id="c" width="720" height="400"></canvas>
<script>
const picture = new ImageData(720, 400);
picture.data.fill(255);
document.getElementById('c').getContext('2d', {alpha: false}).putImageData(picture, 0, 0);
window.drawnAt = performance.now();
</script>`;

const pause = ms => new Promise(later => setTimeout(later, ms));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// A file as a static server sends it compressed: gzip -9, no name inside.
function gzippedBytes(file) {
  const gzip = spawnSync('gzip', ['-9', '-n', '-c', file], {maxBuffer: 1 << 26});
  if (gzip.status !== 0) throw new Error(`gzip ${file}: ${gzip.stderr}`);
  return gzip.stdout.length;
}

// The server's requests settled: none for that long.
async function quiet(server, ms) {
  for (let count = -1; count !== server.asked.length;) {
    count = server.asked.length;
    await pause(ms);
  }
}

// A first visit, in a fresh context: every file of the page the server is
// asked for until the service worker has kept them all and the network is
// quiet, each gzipped.
async function measureTransfer(web, browser) {
  const server = await web.servePage();
  const context = await browser.newContext();
  const page = await web.openPage(browser, server.url, {context});
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await quiet(server, 500);
  await context.close();
  await server.close();
  const names = [...new Set(server.asked)].filter(name => existsSync(path.join(web.PAGE, name)));
  const files = new Map(names.map(name => [name, gzippedBytes(path.join(web.PAGE, name))]));
  return {files, bytes: [...files.values()].reduce((sum, bytes) => sum + bytes, 0),
          requests: server.asked.length,
          singleFile: gzippedBytes(path.join(web.PAGE, 'memorilux.html'))};
}

// Navigations, each in a fresh context (no cache, no service worker): the
// time from the navigation's start to the draw that first shows the main
// menu; and as many of the benchmark's page that draws once, before it.
async function measureFirstFrames(web, browser, server, navigations) {
  const times = [], reference = [];
  for (let i = 0; i < navigations; ++i) {
    const context = await browser.newContext();
    // The benchmark's page first, so that in an engine whose context is one
    // window (WebKitGTK's) the page's navigation too leaves a page that did
    // nothing; the page's init script, which hooks the canvas, is not in it.
    // Its second navigation: WebKitGTK's first to a site starts the page's
    // process as well.
    const one = web.withHelpers(await context.newPage(), context);
    await one.goto(`${server.own}one-draw.html`);
    await one.goto(`${server.own}one-draw.html?again`);
    reference.push(await one.waitForFunction(() => window.drawnAt));
    const page = await web.openPage(browser, server.url, {script: NOTE_DRAWS, context});
    await web.waitForRow(page, 22, web.BAR_HELP);
    times.push(firstMenu(await drawsNoted(page)));
    await context.close();
  }
  return {times, reference};
}

// Games of Baja, every number typed back right, until that many plays:
// how long the canvas showed each number.
async function measureDisplay(web, browser, server, plays) {
  const context = await browser.newContext();
  const page = await web.openPage(browser, server.url, {script: NOTE_DRAWS, context});
  for (let played = 0; played < plays; played += PLAYS_PER_GAME) {
    await web.playGame(page, number => number);
    await page.keyboard.press('n');
    await web.waitForGone(page, 'Resultado de la partida');
  }
  const times = numberTimes(await drawsNoted(page));
  await context.close();
  return times;
}

// A browser of its own for each state, each brought there in turn, its
// page's window given the keyboard as a player's has it (WebKitGTK's in an
// X server of its own, focused, the pointer over it); then all left alone
// over windows of idle time, one after another: the CPU each role of their
// processes took in each window, and whether each of the page's states had
// the focus.
async function measureIdle(web, engine, options, server, seconds, windows) {
  const blankIn = async (browser, url) => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(url);
    return {context, page};
  };
  const pageIn = async browser => {
    const context = await browser.newContext();
    const page = await web.openPage(browser, server.url, {context});
    await web.waitForRow(page, 22, web.BAR_HELP);
    return {context, page};
  };
  const states = {
    blank: browser => blankIn(browser, 'about:blank'),
    menu: pageIn,
    answer: async browser => {
      const reached = await pageIn(browser);
      const {page} = reached;
      await page.keyboard.press('Enter');
      await web.waitForText(page, 'Debes elegir la longitud del primer número:');
      await page.keyboard.press('Enter');
      await web.catchNumber(page);
      await web.waitForAnswer(page, '');
      return reached;
    },
    cell: browser => blankIn(browser, `${server.own}blinking-cell.html`),
  };
  const browsers = [];
  try {
    for (const [state, reach] of Object.entries(states)) {
      const browser = await web.launchEngine(engine, options);
      const each = {state, browser};
      browsers.push(each);
      const {context, page} = await reach(browser);
      // A WebKitGTK context is a browser of its own, under its driver.
      each.pid = engine === 'webkit' ? context.pid : browser.pid;
      each.display = browser.display;
      if (each.display) focusWindow(each.display.display,
                                    await findWindow(each.display.display, page.pid));
      each.focused = await page.evaluate(() => document.hasFocus());
    }
    await pause(SETTLE_MS[engine]);
    const measured = [];
    for (let i = 0; i < windows; ++i) {
      const before = browsers.map(({pid, display}) => cpuSnapshot(pid, display?.pid));
      const start = performance.now();
      await pause(seconds * 1000);
      const after = browsers.map(({pid, display}) => cpuSnapshot(pid, display?.pid));
      const wall = performance.now() - start;
      measured.push(Object.fromEntries(
          browsers.map(({state}, j) => [state, cpuPercent(before[j], after[j], wall)])));
    }
    return {windows: measured,
            focused: Object.fromEntries(browsers.map(({state, focused}) => [state, focused]))};
  } finally {
    await Promise.all(browsers.map(({browser}) => browser.close()));
  }
}

let rows = [];
let allMet = true;
// A row of the table; met is null for a figure with no goal.
function row(measure, goal, met, text) {
  if (met !== null) allMet = allMet && met;
  const verdict = met === null ? '' : met ? 'met: ' : '**NOT MET**: ';
  rows.push(`| ${measure} | ${goal} | ${verdict}${text} |`);
}

const kib = bytes => `${(bytes / 1024).toFixed(1)} KiB (${bytes} B)`;
const ms = value => `${value.toFixed(1)} ms`;
const percent = value => `${value.toFixed(2)} %`;
const ratio = (value, reference) => reference > 0 ? `${(value / reference).toFixed(1)}×` : '–';
const pageCpu = use => PAGE_ROLES.reduce((sum, role) => sum + use[role], 0);
const allCpu = use => pageCpu(use) + use.own + use.display;
const split = use => `renderers ${use.renderer.toFixed(2)}, GPU ${use.gpu.toFixed(2)}, ` +
                     `audio ${use.audio.toFixed(2)}`;

function usage() {
  process.stderr.write('usage: page_bench.mjs [--idle-seconds S] [--idle-windows N] ' +
                       '[--navigations N] [--plays N] [--engines chromium,firefox,webkit] ' +
                       'FOLDER\n');
  return EXIT_USAGE;
}

const HOW = {
  chromium: 'headless Chromium', firefox: 'headless Firefox ESR',
  webkit: 'WebKitGTK\'s MiniBrowser, each in an Xvfb of its own,',
};

// The first frame's row: the page's median, and the benchmark's page's.
function firstFrameRow(frames, navigations) {
  const framed = frames.times.filter(time => time >= 0);
  const reference = median(frames.reference);
  row(`First frame of the title and menu bar after navigation (median of ${navigations})`,
      `≤ ${FIRST_FRAME_GOAL_MS} ms`,
      framed.length === navigations && median(framed) <= FIRST_FRAME_GOAL_MS,
      `${ms(median(framed))} (${ms(Math.min(...framed))} to ${ms(Math.max(...framed))})` +
          (framed.length < navigations ? `, ${navigations - framed.length} never shown` : '') +
          `; a page drawing its canvas once ${ms(reference)}, ${ratio(median(framed), reference)}`);
}

// The idle window whose figure (figure(window)) is the median of them all,
// and the least and most.
function medianWindow(windows, figure) {
  const sorted = [...windows].sort((a, b) => figure(a) - figure(b));
  return {window: sorted[(sorted.length - 1) >> 1], least: figure(sorted[0]),
          most: figure(sorted[sorted.length - 1])};
}
const spread = (least, most, count) =>
    count > 1 ? ` (${least.toFixed(2)} to ${most.toFixed(2)} over ${count} windows)` : '';
const IDLE_STATES = [['menu', 'main menu bar, cursor hidden', HIDDEN_CPU_GOAL],
                     ['answer', 'answer field, cursor blinking', BLINKING_CPU_GOAL]];
// A page's state measured without the focus is not a player's.
const unfocused = (idle, state) => idle.focused[state] ? '' : '; **the page had no focus**';

// Chromium's idle rows: the processes the page works through, by role.
function chromiumIdleRows(idle, idleWindow) {
  const {windows} = idle;
  for (const [state, name, goal] of IDLE_STATES) {
    const {window, least, most} = medianWindow(windows, use => pageCpu(use[state]));
    row(`Page idle CPU, ${name}`, `≤ ${goal} % of a core over ${idleWindow}`,
        pageCpu(window[state]) <= goal && idle.focused[state],
        `${percent(pageCpu(window[state]))}${spread(least, most, windows.length)} ` +
            `(${split(window[state])}); blank page ${percent(pageCpu(window.blank))}, ` +
            `${ratio(pageCpu(window[state]), pageCpu(window.blank))}${unfocused(idle, state)}`);
  }
  const cell = medianWindow(windows, use => pageCpu(use.cell)).window;
  row('For reference: a canvas cell changed as often as the cursor blinks', '', null,
      `${percent(pageCpu(cell.cell))} (${split(cell.cell)})`);
  const own = state => percent(medianWindow(windows, use => use[state].own).window[state].own);
  row('The browser\'s own processes, idle', '', null,
      `${own('menu')} with the menu, ${own('answer')} with the answer field, ` +
          `${own('blank')} with a blank page`);
}

// Firefox's and WebKitGTK's: every process of the browser (and WebKitGTK's
// X server), less what the same browser takes with a blank page in the same
// idle window.
function wholeIdleRows(idle, idleWindow) {
  const {windows} = idle;
  const more = state => use => allCpu(use[state]) - allCpu(use.blank);
  for (const [state, name, goal] of IDLE_STATES) {
    const {window, least, most} = medianWindow(windows, more(state));
    const display = window[state].display ? `, of which its X server ` +
        `${percent(window[state].display)}` : '';
    row(`Page idle CPU, ${name}: the browser's processes less a blank page's`,
        `≤ ${goal} % of a core over ${idleWindow}`,
        more(state)(window) <= goal && idle.focused[state],
        `${percent(more(state)(window))}${spread(least, most, windows.length)}: ` +
            `${percent(allCpu(window[state]))}${display}, against a blank page's ` +
            `${percent(allCpu(window.blank))}, ${ratio(allCpu(window[state]), allCpu(window.blank))}` +
            unfocused(idle, state));
  }
  const cell = medianWindow(windows, more('cell')).window;
  row('For reference: a canvas cell changed as often as the cursor blinks, less a blank page', '',
      null, `${percent(more('cell')(cell))}`);
}

async function benchEngine(web, engine, {idleSeconds, idleWindows, navigations, plays}) {
  rows = [];
  const options = {};
  process.stderr.write(`The page in ${engine}: ${engine === 'chromium' ? 'a first visit, ' : ''}` +
                       `first frames${engine === 'chromium' ? ', games' : ''}...\n`);
  const browser = await web.launchEngine(engine, options);
  const server = await web.servePage();
  // The benchmark's own pages from another origin, out of the page's
  // service worker's reach.
  const own = await web.servePage({files: {'one-draw.html': ONE_DRAW,
                                           'blinking-cell.html': BLINKING_CELL}});
  server.own = own.url;
  let transfer = null, display = null;
  if (engine === 'chromium') transfer = await measureTransfer(web, browser);
  const frames = await measureFirstFrames(web, browser, server, navigations);
  const version = browser.version;
  if (engine === 'chromium') display = await measureDisplay(web, browser, server, plays);
  await browser.close();
  process.stderr.write(`The page idle in ${engine}, the cursor hidden and blinking ` +
                       `(${idleWindows} × ${idleSeconds} s)...\n`);
  const idle = await measureIdle(web, engine, options, server, idleSeconds, idleWindows);
  await server.close();
  await own.close();

  const idleWindow = idleWindows > 1 ? `${idleSeconds} s, median of ${idleWindows}` :
                                       `${idleSeconds} s`;
  if (transfer) {
    const unasked = FIRST_VISIT_NEEDS.filter(name => !transfer.files.has(name));
    row(`Transfer of a first visit: ${transfer.files.size} files, each gzip -9, summed`,
        '≤ 64 KiB', transfer.bytes <= TRANSFER_GOAL_BYTES && unasked.length === 0,
        `${kib(transfer.bytes)}; ${transfer.requests} requests` +
            (unasked.length ? `; never asked for ${unasked.join(', ')}` : ''));
    row('The page in one file (memorilux.html), gzip -9', '', null, kib(transfer.singleFile));
  }
  firstFrameRow(frames, navigations);
  if (engine === 'chromium') chromiumIdleRows(idle, idleWindow);
  else wholeIdleRows(idle, idleWindow);
  if (display) {
    const shown = display.filter(time => !Number.isNaN(time));
    const off = time => Math.abs(time - DISPLAY_MS);
    const outside = shown.filter(time => off(time) > DISPLAY_PLAY_SLACK_MS).length;
    const unseen = display.length - shown.length;
    const fewer = display.length < plays ? `, only ${display.length} plays` : '';
    row('One-second display, median', `${DISPLAY_MS} ± ${DISPLAY_MEDIAN_SLACK_MS} ms`,
        shown.length >= plays && off(median(shown)) <= DISPLAY_MEDIAN_SLACK_MS,
        `${ms(median(shown))} over ${shown.length} plays${fewer}`);
    row('One-second display, every play', `${DISPLAY_MS} ± ${DISPLAY_PLAY_SLACK_MS} ms`,
        shown.length >= plays && outside === 0 && unseen === 0,
        `${ms(Math.min(...shown))} to ${ms(Math.max(...shown))}, ${outside} outside` +
            (unseen ? `, ${unseen} not hidden by the next draw` : ''));
  }
  const title = {chromium: 'Chromium', firefox: 'Firefox', webkit: 'WebKitGTK'}[engine];
  console.log(`\n### ${title}\n\n${HOW[engine]} ${version}; idle ${idleWindow}.\n`);
  console.log('| Measure | Goal | Measured |\n|---|---|---|');
  console.log(rows.join('\n'));
  if (transfer)
    console.log(`\nThe files of a first visit, gzip -9: ` +
                [...transfer.files].map(([name, bytes]) => `${name} ${bytes} B`).join(', ') + '.');
}

async function main() {
  let options;
  try {
    options = parseArgs({allowPositionals: true, options: {
      'idle-seconds': {type: 'string', default: '10'},
      'idle-windows': {type: 'string', default: '3'},
      navigations: {type: 'string', default: '20'},
      plays: {type: 'string', default: '20'},
      engines: {type: 'string', default: 'chromium,firefox,webkit'},
    }});
  } catch (error) {
    return usage();
  }
  const idleSeconds = Number(options.values['idle-seconds']);
  const idleWindows = Number(options.values['idle-windows']);
  const navigations = Number(options.values.navigations);
  const plays = Number(options.values.plays);
  const engines = options.values.engines.split(',');
  if (options.positionals.length !== 1 || !(idleSeconds >= 1) || !(navigations >= 1) ||
      !(plays >= 1) || !Number.isInteger(idleWindows) || !(idleWindows >= 1))
    return usage();
  // The helpers serve the folder MEMORILUX_PAGE names, read as they load.
  process.env.MEMORILUX_PAGE = path.resolve(options.positionals[0]);
  const {engineMissing, launchEngine} = await import('../../tests/support/web/engines.mjs');
  for (const engine of engines) {
    const missing = await engineMissing(engine);
    if (missing) throw new Error(missing);
  }
  const cpu = os.cpus()[0]?.model || 'unknown CPU';
  console.log(`\n## The page\n\nMachine: ${cpu}, ${os.availableParallelism()} cores, ` +
              `Linux ${os.release()}.`);
  for (const engine of engines) {
    // The helpers open pages in the engine MEMORILUX_ENGINE names, read as
    // they load: a fresh copy of them for each engine.
    process.env.MEMORILUX_ENGINE = engine;
    const web = await import(`../../tests/support/web/page.mjs?engine=${engine}`);
    await benchEngine({...web, launchEngine}, engine,
                      {idleSeconds, idleWindows, navigations, plays});
  }
  console.log(`\n${allMet ? 'Every goal is met.' : 'Some goals are not met (see above).'}`);
  return allMet ? EXIT_GOALS_MET : EXIT_GOALS_MISSED;
}

// Out at once, past the helpers' hooks of node's test runner: the browsers
// and servers are closed by then.
main().then(status => process.exit(status), error => {
  process.stderr.write(`page_bench: ${error.stack || error}\n`);
  process.exit(EXIT_GOALS_MISSED);
});
