// Memori.cnf served beside the page: read at start with the title and the
// wait notice on the screen, under the rules and notices of the file in the
// terminal; what the server doesn't give as that file leaves the defaults,
// and what never ends is cut.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, cells, openBrowser, openPage, screen, servePage, TITLE, waitForRow,
        waitForText} from '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const WAIT_NOTICE = 'Leyendo configuración...';
const WAIT_HELP = 'Espera un momento, por favor.';

// The options window's sound and difficulty, then back to the bar.
async function options(page) {
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('o');
  const rows = await waitForText(page, 'Sonido');
  const shown = [cells(rows, 5, 69, 9), cells(rows, 6, 69, 5)];
  await page.keyboard.press('Escape');
  await waitForRow(page, 22, BAR_HELP);
  return shown;
}

const CASES = [
  {what: 'its settings take effect', files: {'Memori.cnf': 'Sonido S\nDificultad Alta\n'},
   shown: ['Encendido', 'Alta']},
  {what: 'no file leaves the defaults', shown: ['Apagado', 'Baja']},
  {what: 'a page served in its place is not the file',
   routes: {'Memori.cnf': (request, response) => {
     response.writeHead(200, {'Content-Type': 'text/html'});
     response.end('<!doctype html><p>Dificultad Alta</p>\n');
   }},
   shown: ['Apagado', 'Baja']},
  {what: 'one longer than the page takes is refused',
   routes: {'Memori.cnf': (request, response) => {
     const file = 'Dificultad Alta\n' + '* relleno\n'.repeat(10000);
     response.writeHead(200, {'Content-Length': file.length});
     response.end(file);
   }},
   shown: ['Apagado', 'Baja']},
];

for (const c of CASES) {
  test(`Memori.cnf beside the page: ${c.what}`, {skip}, async () => {
    const server = await servePage({files: c.files, routes: c.routes});
    const page = await openPage(browser, server.url);
    assert.deepEqual(await options(page), c.shown);
    assert.ok(server.asked.includes('Memori.cnf'));
    await server.close();
  });
}

test('a line not understood gives its notice before the menu', {skip}, async () => {
  const server = await servePage({files: {'Memori.cnf': 'Sonido S\r\nDificultad Alta\r\nVolumen 3\r\n'}});
  const page = await openPage(browser, server.url);
  const rows = await waitForRow(page, 22, 'Opción no reconocida en la línea 3 del fichero Memori.cnf');
  assert.equal(rows[23].trim(), 'Pulsa ESPACIO para continuar:');
  assert.ok(rows[0].includes(TITLE));
  assert.ok(!rows[2].includes('Salida'), 'the menu waits for Space');
  await page.keyboard.press('Space');
  assert.deepEqual(await options(page), ['Encendido', 'Alta']);
  await server.close();
});

test('a file that never ends is cut, what came before it taking effect', {skip},
     async () => {
  let closed = false;
  const server = await servePage({routes: {
    'Memori.cnf': (request, response) => {
      response.writeHead(200);  // its length untold: it comes in pieces
      response.write('Dificultad Media\n');
      const more = setInterval(() => response.write('* y sigue\n'.repeat(200)), 5);
      response.on('close', () => {
        closed = true;
        clearInterval(more);
      });
    },
  }});
  const page = await openPage(browser, server.url);
  assert.deepEqual(await options(page), ['Apagado', 'Media']);
  assert.ok(closed, 'the page stopped the transfer');
  await server.close();
});

test('while the server is slow the title and the wait notice are shown', {skip}, async () => {
  let release;
  const held = new Promise(go => {
    release = go;
  });
  const server = await servePage({routes: {
    'Memori.cnf': async (request, response) => {
      await held;
      response.writeHead(200, {'Content-Length': 16});
      response.end('Dificultad Alta\n');
    },
  }});
  const page = await openPage(browser, server.url);
  const rows = await waitForRow(page, 22, WAIT_NOTICE);
  assert.ok(rows[0].includes(TITLE));
  assert.equal(rows[23].trim(), WAIT_HELP);
  await page.waitForTimeout(300);
  assert.equal((await screen(page))[22].trim(), WAIT_NOTICE, 'the page waits for its file');
  release();
  assert.deepEqual(await options(page), ['Apagado', 'Alta']);
  await server.close();
});
