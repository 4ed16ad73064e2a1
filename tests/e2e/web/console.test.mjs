// The browser's console says nothing of the page, neither a warning nor an
// error: not for a Memori.cnf that isn't served beside it (the page asks
// through its service worker, which answers No Content), on a first visit
// or a later one, nor for the page in one file opened from the disk, which
// asks for no file at all.
import assert from 'node:assert/strict';
import path from 'node:path';
import {after, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {BAR_HELP, openBrowser, PAGE, servePage, waitForRow} from '../../support/web/page.mjs';
import {openWatched} from '../../support/web/watch.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const QUIET_MS = 500;  // the console watched a while once the menu is up

const CASES = [
  {what: 'no Memori.cnf beside the page', files: {}},
  {what: 'a Memori.cnf beside the page', files: {'Memori.cnf': 'Dificultad Alta\n'}},
];

for (const c of CASES) {
  test(`the console stays quiet with ${c.what}, the first visit and the next`, {skip},
       async () => {
    // Its worker given the page as built, which it checks.
    const server = await servePage({files: c.files, workerGetsBuilt: true});
    const page = await openWatched(browser, server.url);
    await waitForRow(page, 22, BAR_HELP);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForTimeout(QUIET_MS);
    await page.reload();
    await waitForRow(page, 22, BAR_HELP);
    await page.waitForTimeout(QUIET_MS);
    assert.deepEqual(await page.saidNow(), []);
    assert.ok(server.asked.includes('Memori.cnf'), 'the page asked for it');
    await page.context().close();
    await server.close();
  });
}

test('the console stays quiet for the page in one file opened from the disk', {skip},
     async () => {
  const page = await openWatched(browser, pathToFileURL(path.join(PAGE, 'memorilux.html')).href);
  await waitForRow(page, 22, BAR_HELP);
  await page.waitForTimeout(QUIET_MS);
  assert.deepEqual(await page.saidNow(), []);
  await page.context().close();
});
