// The record of games with several pages of the site open at once: however
// many append together, every line is kept.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {openBrowser, openPage, servePage} from '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const PAGES = 4, APPENDS_PER_PAGE = 100;
const RECORD = 'localStorage/memorilux/historial.csv';

const HEADER = 'pagina,linea';

// What stored_record.cpp asks of the page for each line of a record: the
// texts to add to it new, whole or with its last line cut.
function appendLines(record, header, tab, count) {
  return (async () => {
    let added = 0;
    for (let i = 0; i < count; ++i) {
      const line = `${tab},${i}\n`;
      const {answer} = await Module.page.recordAppend(
          record, {empty: `${header}\n${line}`, whole: line, cut: `\n${line}`});
      if (answer === 'done') ++added;
    }
    return added;
  })();
}

function readRecord(record) {
  const {size} = Module.page.recordRead(record);
  const text = new TextDecoder().decode(Module.page.recordPiece(0, size));
  Module.page.recordClose();
  return text;
}

test('pages appending to the record at once lose no line of it', {skip}, async () => {
  const server = await servePage();
  const context = await browser.newContext();
  const pages = [];
  for (let i = 0; i < PAGES; ++i) pages.push(await openPage(browser, server.url, {context}));
  const added = await Promise.all(pages.map((page, tab) =>
      page.evaluate(([fn, record, header, tab, count]) =>
                        eval(`(${fn})`)(record, header, tab, count),
                    [appendLines.toString(), RECORD, HEADER, tab, APPENDS_PER_PAGE])));
  assert.deepEqual(added, new Array(PAGES).fill(APPENDS_PER_PAGE), 'every append done');
  // Read in a page opened afterwards, and in one that appended.
  const reader = await openPage(browser, server.url, {context});
  const text = await reader.evaluate(([fn, record]) => eval(`(${fn})`)(record),
                                     [readRecord.toString(), RECORD]);
  // The others' word of their appends comes to each page a little later.
  await pages[0].waitForFunction(([fn, record, text]) => eval(`(${fn})`)(record) === text,
                                 [readRecord.toString(), RECORD, text], {timeout: 2000});
  const lines = text.split('\n');
  assert.equal(lines.shift(), HEADER);
  assert.equal(lines.pop(), '', 'the last line whole');
  assert.equal(new Set(lines).size, lines.length, 'each line once');
  for (let tab = 0; tab < PAGES; ++tab)
    for (let i = 0; i < APPENDS_PER_PAGE; ++i)
      assert.ok(lines.includes(`${tab},${i}`), `line ${tab},${i} kept`);
  assert.equal(lines.length, PAGES * APPENDS_PER_PAGE);
  await context.close();
  await server.close();
});

test('a browser without IndexedDB for the page keeps the record in localStorage', {skip},
     async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url, {script: () => {
    Object.defineProperty(window, 'indexedDB', {value: undefined});
  }});
  const added = await page.evaluate(([fn, record, header]) => eval(`(${fn})`)(record, header, 0, 2),
                                    [appendLines.toString(), RECORD, HEADER]);
  assert.equal(added, 2);
  assert.equal(await page.evaluate(record => localStorage.getItem(record), RECORD),
               `${HEADER}\n0,0\n0,1\n`);
  assert.equal(await page.evaluate(([fn, record]) => eval(`(${fn})`)(record),
                                   [readRecord.toString(), RECORD]), `${HEADER}\n0,0\n0,1\n`);
  await server.close();
});
