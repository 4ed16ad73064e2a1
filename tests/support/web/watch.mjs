// Helpers of the page's tests beside page.mjs: a page watched from before
// its first script (what its console says), a browser that shows
// scrollbars, and a server of builds that a test changes as it goes.
import {createHash} from 'node:crypto';
import {mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after} from 'node:test';
import {fileURLToPath, pathToFileURL} from 'node:url';

import {launchEngine} from './engines.mjs';
import {ENGINE, PAGE, TITLE, waitForText, withServedHooks} from './page.mjs';

// Opens the page as openPage does, with page.saidNow() the console messages
// of the page's so far that are warnings or errors, and its errors. Where the
// engine reports no console (WebKitGTK's WebDriver) the page's own hook notes
// them (page.mjs): a page from the disk is opened from a copy that has it.
export async function openWatched(browser, url, {script, context, title = TITLE} = {}) {
  const ctx = context || await browser.newContext();
  const page = await ctx.newPage();
  const said = [];
  if (page.on) {
    page.on('console', message => {
      if (['error', 'warning'].includes(message.type()))
        said.push(`${message.type()}: ${message.text()} (${message.location().url})`);
    });
    page.on('pageerror', error => said.push(`page error: ${error.message}`));
    page.saidNow = async () => said;
  } else {
    page.saidNow = () => page.problemsNow();
    if (url.startsWith('file:')) url = hookedCopy(url);
  }
  if (script) await page.addInitScript(script);
  await page.goto(url);
  if (title) await waitForText(page, title);
  return page;
}

// A copy of a page from the disk (one file) with the console hook, in a
// folder removed when the suite ends.
function hookedCopy(url) {
  const folder = mkdtempSync(path.join(tmpdir(), 'memorilux-page-'));
  copies.push(folder);
  const copy = path.join(folder, path.basename(fileURLToPath(url)));
  writeFileSync(copy, withServedHooks(readFileSync(fileURLToPath(url))));
  return pathToFileURL(copy).href;
}
const copies = [];
after(() => copies.forEach(folder => rmSync(folder, {recursive: true, force: true})));

// The suite's engine as a player has it: scrollbars take their width
// (headless Chromium hides them).
export function launchWithScrollbars() {
  return launchEngine(ENGINE, {scrollbars: true});
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.svg': 'image/svg+xml',
};

// The built page's files, name: bytes.
export function builtPage() {
  return Object.fromEntries(readdirSync(PAGE).map(name => [name, readFileSync(path.join(PAGE, name))]));
}

export function sha256(bytes) {
  return createHash('sha256').update(bytes).digest('hex');
}

// Serves build.files (which the test may change between visits) as a plain
// static server does: each file with the time it was last changed and no
// word on how long to keep it, so that browsers keep it a while by their own
// rule; '/' is index.html. asked lists what was asked for.
export async function serveBuild(files) {
  const build = {files, asked: []};
  const changed = new Date(Date.now() - 365 * 24 * 3600 * 1000).toUTCString();
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1)) ||
                 'index.html';
    build.asked.push(name);
    const body = build.files[name];
    if (body === undefined) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      return response.end('no está');
    }
    response.writeHead(200, {'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
                             'Content-Length': body.length, 'Last-Modified': changed});
    response.end(body);
  });
  await new Promise(listening => server.listen(0, '127.0.0.1', listening));
  const close = () => new Promise(closed => {
    server.closeAllConnections();
    server.close(() => closed());
  });
  open.add(close);
  build.url = `http://127.0.0.1:${server.address().port}/`;
  build.close = () => {
    open.delete(close);
    return close();
  };
  return build;
}

const open = new Set();
after(() => Promise.all([...open].map(close => close())));

// The page's records of games, path: text, wherever the page keeps them
// (page/record.js: the site's IndexedDB, and localStorage where one was left).
export function storedRecords(page) {
  return page.evaluate(() => new Promise(done => {
    const records = {};
    for (let i = 0; i < localStorage.length; ++i)
      records[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
    const opening = indexedDB.open('memorilux');
    opening.onupgradeneeded = () => opening.transaction.abort();
    opening.onerror = () => done(records);
    opening.onsuccess = () => {
      const database = opening.result;
      if (!database.objectStoreNames.contains('historial')) return done(records);
      const store = database.transaction('historial').objectStore('historial');
      const paths = store.getAllKeys(), texts = store.getAll();
      texts.onsuccess = () => {
        paths.result.forEach((path, i) => { records[path] = texts.result[i]; });
        database.close();
        done(records);
      };
    };
  }));
}

// The records once there are some.
export async function waitForRecords(page, ms = 5000) {
  const end = Date.now() + ms;
  for (;;) {
    const records = await storedRecords(page);
    if (Object.keys(records).length) return records;
    if (Date.now() > end) throw new Error('waited for a record of games to be stored');
    await new Promise(later => setTimeout(later, 20));
  }
}
