// The page's tests' helpers: the page built into the build's web/page served
// on 127.0.0.1 (with files of a test's own beside it), opened in the engine
// MEMORILUX_ENGINE names (chromium, the default; firefox; webkit) through the
// driver of engines.mjs, its screen read through the program's readers, keys
// pressed as a keyboard presses them. Every page a test opened is checked
// when the test ends: a console error or warning fails it.
import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import {existsSync, readFileSync} from 'node:fs';
import {createServer} from 'node:http';
import path from 'node:path';
import {after, afterEach} from 'node:test';

import {engineMissing, launchEngine} from './engines.mjs';
export {withHelpers} from './page_helpers.mjs';

export const PAGE = process.env.MEMORILUX_PAGE || '';
export const ENGINE = process.env.MEMORILUX_ENGINE || 'chromium';
const SCREEN_PICTURE = process.env.MEMORILUX_SCREEN_PICTURE || '';
const IN_CI = process.env.CI === 'true';

export const ROWS = 25, COLUMNS = 80;
export const TITLE = 'Memorilux   [ v 2.1 ]';
export const BAR_HELP = 'Elige una de las opciones';
const WAIT_MS = 5000, LOOK_EVERY_MS = 10;
// The program's first screen: a page that doesn't start stays blank for
// good, while a fresh browser on two busy cores may take over 5 s to start
// one (WebKitGTK reading its storage did).
const FIRST_SCREEN_MS = 20000;

// A suite that can't run is skipped with the reason, and fails under CI
// (CI=true), where everything is there.
export function skipSuite(why) {
  if (why && IN_CI) throw new Error(`${why} (CI=true: a suite that can't run fails)`);
  return why || false;
}

// A test's option todo for a fault of the page known in those engines: the
// test runs there, and its failure is reported as the fault's, not the
// suite's. (Remove the engine once the page is mended.)
export function knownFault(engines, fault) {
  return engines.includes(ENGINE) ? `known fault in ${ENGINE}: ${fault}` : false;
}

// The suite's browser, or why there is none. options: those of
// launchEngine (display, env, sound); engines: those the suite's subject
// exists in (the others skip it, CI or not, saying so).
export async function openBrowser(options = {}, engines = null) {
  if (engines && !engines.includes(ENGINE))
    return {browser: null, skip: `not a subject in ${ENGINE}: only ${engines.join(', ')}`};
  let why = '';
  let browser = null;
  if (!existsSync(path.join(PAGE, 'index.html'))) why = `no page built in "${PAGE}"`;
  else why = await engineMissing(ENGINE);
  if (!why) {
    try {
      browser = await launchEngine(ENGINE, options);
    } catch (error) {
      why = `${ENGINE} can't be started: ${error.message.split('\n')[0]}`;
    }
  }
  return {browser, skip: skipSuite(why)};
}

// A browser of its own keeping what pages store in a profile folder, as a
// player's does (openBrowser's contexts are private windows): its one context.
export async function openProfile(folder, options = {}) {
  const browser = await launchEngine(ENGINE, {...options, userDataDir: folder});
  const context = await browser.newContext();
  const close = context.close;
  context.close = async () => {
    await close();
    await browser.close();
  };
  return context;
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml',
};

// Where an engine's driver can't report what the page writes on its console
// (WebKitGTK's), the page's own hook notes its errors and warnings, and
// those of its loads that fail, for problemsNow() to fetch.
function consoleHook() {
  const note = text => (window.memoriluxProblems = window.memoriluxProblems || []).push(text);
  for (const type of ['error', 'warn']) {
    const original = console[type];
    console[type] = function(...args) {
      note(`${type}: ${args.map(String).join(' ')}`);
      return original.apply(this, args);
    };
  }
  addEventListener('error', event => {
    if (event.target === window) note(`page error: ${event.message}`);
    else note(`error: ${event.target.src || event.target.href} didn't load`);
  }, true);
  addEventListener('unhandledrejection', event => note(`page error: ${event.reason}`));
}
const SERVED_HOOKS = ENGINE === 'webkit' ? [`(${consoleHook})();`] : [];

// The page's HTML with the hooks the engine's driver needs (see above).
export const withServedHooks = html => withScripts(html, SERVED_HOOKS);

// The scripts given to run before the page's own, as the first of its head.
function withScripts(html, scripts) {
  if (!scripts.length) return html;
  const tags = scripts.map(script => `<script>${script}</script>`).join('');
  return Buffer.from(html.toString().replace('<head>', `<head>${tags}`));
}

// Serves the page, and beside it the test's files (name: its bytes) and
// routes (name: a handler of node's http server for what a file can't be).
// unmodified: the page's bytes as built, no script added (its service worker
// checks them), and so no console hook where the engine needs one;
// workerGetsBuilt: the page's bytes as built to all but the browser's
// navigations (its service worker's fetches), which have the scripts.
export async function servePage({files = {}, routes = {}, unmodified = false,
                                 workerGetsBuilt = false} = {}) {
  const asked = [];
  const scripts = unmodified ? [] : [...SERVED_HOOKS];
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1)) ||
                 'index.html';
    asked.push(name);
    if (routes[name]) return routes[name](request, response);
    let body = files[name];
    const type = TYPES[path.extname(name)] || 'application/octet-stream';
    if (body === undefined && !name.includes('..') && existsSync(path.join(PAGE, name))) {
      body = readFileSync(path.join(PAGE, name));
      const navigation = (request.headers.accept || '').includes('text/html');
      if (type.startsWith('text/html') && !unmodified && (navigation || !workerGetsBuilt))
        body = withScripts(body, scripts);
    }
    if (body === undefined) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      return response.end('no está');
    }
    response.writeHead(200, {'Content-Type': type, 'Content-Length': Buffer.byteLength(body)});
    response.end(body);
  });
  await new Promise(listening => server.listen(0, '127.0.0.1', listening));
  const close = () => new Promise(closed => {
    server.closeAllConnections();
    server.close(() => closed());
  });
  servers.add(close);
  const url = `http://127.0.0.1:${server.address().port}/`;
  if (!unmodified) served.set(url, scripts);
  return {
    url,
    asked,
    // The network gone: nothing answers there any more.
    close: () => {
      servers.delete(close);
      return close();
    },
  };
}

// The servers a failed test left open, closed once its file is done, so that
// the file ends; the scripts each serves in its page, by its address.
const servers = new Set();
const served = new Map();
after(() => Promise.all([...servers].map(close => close())));

// The pages a test opened, checked when it ends; the contexts opened for
// them alone, closed then (each WebKitGTK context is a browser of its own).
const opened = [];
afterEach(async () => {
  const pages = opened.splice(0);
  const problems = [];
  for (const {page, own} of pages) {
    problems.push(...(page.problemsNow ? await page.problemsNow() : page.problems));
    if (own) await own.close();
  }
  assert.deepEqual(problems, [], 'the console\'s errors and warnings');
});

// Opens the page in a context of its own (or the one given) and waits for
// the program's first screen (or the text shown given, or nothing: null);
// script (a function or its source), if given, runs in the page before its
// own scripts; beforeLoad(page), if given, before the page is loaded.
export async function openPage(browser, url, {script, context, shown = TITLE, beforeLoad} = {}) {
  const own = context ? null : await browser.newContext();
  const ctx = context || own;
  const page = await ctx.newPage();
  opened.push({page, own});
  // A driver working through a script in the page (minibrowser.mjs's) has
  // it served first.
  for (const given of [page.servedScript, script].filter(Boolean)) {
    const source = typeof given === 'function' ? `(${given})();` : given;
    if (page.addInitScript) await page.addInitScript(source);
    else if (served.has(url)) served.get(url).push(source);
    else throw new Error(`${page.engine} runs a script before the page's only where it is served`);
  }
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url);
  if (shown !== null) await waitForText(page, shown, FIRST_SCREEN_MS);
  return page;
}

// The screen as the canvas shows it: 25 rows of 80 characters, blank until
// the program has started (after a reload too). Its WebAssembly is there
// (Module.asm) while the page still reads its records, before the program's
// constructors have run, its allocator's among them: nothing may call it then.
export async function screen(page) {
  const text = await page.evaluate(() => window.Module && Module.calledRun ?
      Module.UTF8ToString(Module._web_screen_text()) : '').catch(() => '');
  if (!text) return new Array(ROWS).fill(' '.repeat(COLUMNS));
  return text.split('\n').slice(0, ROWS);
}

// Length characters of a row from a column, without the blanks around them.
export function cells(rows, row, column, length) {
  return [...rows[row]].slice(column, column + length).join('').trim();
}

export async function waitUntil(page, holds, what, ms = WAIT_MS) {
  const end = Date.now() + ms;
  let rows = [];
  for (;;) {
    rows = await screen(page);
    if (holds(rows)) return rows;
    if (Date.now() > end) throw new Error(`waited for ${what}; the screen:\n${rows.join('\n')}`);
    await new Promise(later => setTimeout(later, LOOK_EVERY_MS));
  }
}

export function waitForText(page, text, ms) {
  return waitUntil(page, rows => rows.some(r => r.includes(text)), `"${text}"`, ms);
}

export function waitForGone(page, text, ms) {
  return waitUntil(page, rows => !rows.some(r => r.includes(text)), `"${text}" gone`, ms);
}

export function waitForRow(page, row, text, ms) {
  return waitUntil(page, rows => rows[row].trim() === text, `row ${row} "${text}"`, ms);
}

// The play's window, double-framed while the number is shown in it.
const PLAY_WINDOW_TOP = 8, PLAY_WINDOW_LEFT = 28;
const NUMBER_ROW = 11, NUMBER_LEFT = 29, NUMBER_WIDTH = 23;
export const ANSWER_ROW = 12, ANSWER_LEFT = 37;

// The number of the play, read while it is shown.
export async function catchNumber(page) {
  const rows = await waitUntil(page, rows =>
      cells(rows, PLAY_WINDOW_TOP, PLAY_WINDOW_LEFT, 1) === '╔' &&
      /^[0-9]+$/.test(cells(rows, NUMBER_ROW, NUMBER_LEFT, NUMBER_WIDTH)),
      'a number shown', 8000);
  return cells(rows, NUMBER_ROW, NUMBER_LEFT, NUMBER_WIDTH);
}

// The answer field, once the number is hidden, holding the text.
export function waitForAnswer(page, text, width = 7) {
  return waitUntil(page, rows =>
      cells(rows, 10, 32, 17) === 'Escribe el número' &&
      cells(rows, ANSWER_ROW, ANSWER_LEFT, width) === text,
      `the answer field holding "${text}"`);
}

// A game of Baja from the main bar, its first number as long as offered
// (3): answer(number, play) gives what to type back. Answers the numbers.
export async function playGame(page, answer) {
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('Enter');  // the bar starts on "Juego"
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  const numbers = [];
  for (let play = 1; play <= 7; ++play) {
    const number = await catchNumber(page);
    numbers.push(number);
    const typed = answer(number, play);
    await page.keyboard.type(typed);
    await waitForAnswer(page, typed);
    await page.keyboard.press('Enter');
  }
  await waitForText(page, 'Resultado de la partida');
  await waitForText(page, '¿Quieres jugar otra partida?');
  return numbers;
}

const READOUT_BYTES = 80 * 25 * 2 + 5;  // platform/web/pure/screen_readout.h

// What the canvas shows, and the window's renderer's picture of the screen
// the page drew last (tests/support/web/screen_picture.cpp), as RGBA bytes.
export async function canvasAndPicture(page) {
  // Bytes leave the page as base64: as an array of numbers they take seconds.
  const {canvas, readout} = await page.evaluate(bytes => {
    const base64 = data => {
      let text = '';
      for (let i = 0; i < data.length; i += 0x8000)
        text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      return btoa(text);
    };
    // Read from a copy made for reading, not from the page's own canvas, so
    // that the browser has nothing to say about the page's canvas being read.
    const c = document.getElementById('vga');
    const copy = document.createElement('canvas');
    copy.width = c.width;
    copy.height = c.height;
    const reader = copy.getContext('2d', {willReadFrequently: true});
    reader.drawImage(c, 0, 0);
    const pixels = reader.getImageData(0, 0, c.width, c.height).data;
    const at = Module._web_screen_cells();
    return {canvas: base64(pixels), readout: base64(Module.HEAPU8.subarray(at, at + bytes))};
  }, READOUT_BYTES);
  const made = spawnSync(SCREEN_PICTURE, {input: Buffer.from(readout, 'base64'), maxBuffer: 1 << 24});
  if (made.status !== 0) throw new Error(`${SCREEN_PICTURE}: ${made.stderr}`);
  return {canvas: Buffer.from(canvas, 'base64'), picture: made.stdout};
}
