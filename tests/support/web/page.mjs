// The page's tests' helpers: the page built into the build's web/page served
// on 127.0.0.1 (with files of a test's own beside it), opened in Debian's
// headless Chromium through playwright-core, its screen read through the
// program's readers, keys pressed as a keyboard presses them.
import {spawnSync} from 'node:child_process';
import {existsSync, readFileSync} from 'node:fs';
import {createServer} from 'node:http';
import path from 'node:path';
import {after} from 'node:test';

export const PAGE = process.env.MEMORILUX_PAGE || '';
const CHROMIUM = process.env.MEMORILUX_CHROMIUM || '/usr/bin/chromium';
const SCREEN_PICTURE = process.env.MEMORILUX_SCREEN_PICTURE || '';
const IN_CI = process.env.CI === 'true';

export const ROWS = 25, COLUMNS = 80;
export const TITLE = 'Memorilux   [ v 2.1 ]';
export const BAR_HELP = 'Elige una de las opciones';
const WAIT_MS = 5000, LOOK_EVERY_MS = 10;

// Chromium as root runs without its sandbox, which needs a user of its own.
const LAUNCH = {executablePath: CHROMIUM,
                args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []};

// The browser for a file of tests, or why there is none: a suite that can't
// run is skipped, and fails under CI (CI=true), where everything is there.
export async function openBrowser() {
  let why = '';
  let browser = null;
  if (!existsSync(path.join(PAGE, 'index.html'))) {
    why = `no page built in "${PAGE}"`;
  } else {
    try {
      const {chromium} = await import('playwright-core');
      browser = await chromium.launch(LAUNCH);
    } catch (error) {
      why = `Chromium can't be started through playwright-core: ${error.message.split('\n')[0]}`;
    }
  }
  if (why && IN_CI) throw new Error(`${why} (CI=true: a suite that can't run fails)`);
  return {browser, skip: why || false};
}

// A browser of its own keeping what pages store in a profile folder, as a
// player's does (openBrowser's contexts are private windows): its one context.
export async function openProfile(folder) {
  const {chromium} = await import('playwright-core');
  return chromium.launchPersistentContext(folder, LAUNCH);
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml',
};

// Serves the page, and beside it the test's files (name: its bytes) and
// routes (name: a handler of node's http server for what a file can't be).
export async function servePage({files = {}, routes = {}} = {}) {
  const asked = [];
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1)) ||
                 'index.html';
    asked.push(name);
    if (routes[name]) return routes[name](request, response);
    let body = files[name];
    let type = 'application/octet-stream';
    if (body === undefined && !name.includes('..') && existsSync(path.join(PAGE, name))) {
      body = readFileSync(path.join(PAGE, name));
      type = TYPES[path.extname(name)] || type;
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
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    asked,
    // The network gone: nothing answers there any more.
    close: () => {
      servers.delete(close);
      return close();
    },
  };
}

// The servers a failed test left open, closed once its file is done, so that
// the file ends.
const servers = new Set();
after(() => Promise.all([...servers].map(close => close())));

// Opens the page in a context of its own and waits for the program's first
// screen; script, if given, runs in the page before its own scripts.
export async function openPage(browser, url, {script, context} = {}) {
  const ctx = context || await browser.newContext();
  const page = await ctx.newPage();
  page.problems = [];
  page.on('pageerror', error => page.problems.push(error.message));
  if (script) await page.addInitScript(script);
  await page.goto(url);
  await waitForText(page, TITLE);
  return page;
}

// The screen as the canvas shows it: 25 rows of 80 characters, blank until
// the program's WebAssembly is there to answer (after a reload too).
export async function screen(page) {
  const text = await page.evaluate(() => window.Module && Module.asm ?
      Module.UTF8ToString(Module._web_screen_text()) : '');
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
    const c = document.getElementById('vga');
    const pixels = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const at = Module._web_screen_cells();
    return {canvas: base64(pixels), readout: base64(Module.HEAPU8.subarray(at, at + bytes))};
  }, READOUT_BYTES);
  const made = spawnSync(SCREEN_PICTURE, {input: Buffer.from(readout, 'base64'), maxBuffer: 1 << 24});
  if (made.status !== 0) throw new Error(`${SCREEN_PICTURE}: ${made.stderr}`);
  return {canvas: Buffer.from(canvas, 'base64'), picture: made.stdout};
}
