// However the server answers the request for Memori.cnf, or doesn't, the
// page waits for it a bounded time from the request, then plays with what it
// read: the defaults when nothing came.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, cells, openBrowser, openPage, servePage, waitForRow, waitForText} from
    '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const WAIT_NOTICE = 'Leyendo configuración...';
const PAGE_WAITS_MS = 10000;  // page/files.js: FILE_MAX_MS
const MENU_WITHIN_MS = PAGE_WAITS_MS + 5000;  // the fault: never

const SERVERS = [
  {what: 'takes the request and never answers', handle: () => {}},
  {what: 'sends the headers and then nothing',
   handle: (request, response) => {
     response.writeHead(200, {'Content-Type': 'text/plain'});
     response.flushHeaders();
   }},
  {what: 'sends a line and then nothing',
   handle: (request, response) => {
     response.writeHead(200, {'Content-Type': 'text/plain'});
     response.write('Dificultad Media\n');
   }, difficulty: 'Media'},
];

for (const s of SERVERS) {
  test(`a server that ${s.what} leaves the page playing`, {skip}, async () => {
    const held = [];
    const server = await servePage({routes: {'Memori.cnf': (request, response) => {
      held.push(response);
      s.handle(request, response);
    }}});
    const page = await openPage(browser, server.url);
    await waitForRow(page, 22, WAIT_NOTICE);
    const started = Date.now();
    await waitForRow(page, 22, BAR_HELP, MENU_WITHIN_MS);
    assert.ok(Date.now() - started < MENU_WITHIN_MS);
    await page.keyboard.press('o');
    const rows = await waitForText(page, 'Sonido');
    assert.equal(cells(rows, 6, 69, 5), s.difficulty || 'Baja');
    await page.context().close();
    held.forEach(response => response.destroy());
    await server.close();
  });
}
