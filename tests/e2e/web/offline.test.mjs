// Once visited the page opens with no network: its service worker keeps its
// files, and the game plays from them, Memori.cnf's last copy included. And
// the browser offers to install it as an app. The page in one file opens
// from the disk.
import assert from 'node:assert/strict';
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after, test} from 'node:test';

import {pathToFileURL} from 'node:url';

import {BAR_HELP, catchNumber, cells, ENGINE, openBrowser, openPage, openProfile, PAGE, servePage, TITLE,
        waitForRow, waitForText} from '../../support/web/page.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

test('the page reloaded with the network gone still plays', {skip}, async () => {
  // As built: the worker keeps only the bytes it lists.
  const server = await servePage({files: {'Memori.cnf': 'Dificultad Alta\n'}, unmodified: true});
  const page = await openPage(browser, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  // At the bar: a page that leaves from there asks nothing.
  await waitForRow(page, 22, BAR_HELP);
  await server.close();

  await page.reload();
  await waitForText(page, TITLE);
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('o');
  assert.equal(cells(await waitForText(page, 'Sonido'), 6, 69, 5), 'Alta');
  await page.keyboard.press('Escape');
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('j');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  assert.match(await catchNumber(page), /^[0-9]{6}$/);
});

// The installability check is Chromium's own.
test('the browser can install the page as an app',
     {skip: ENGINE === 'chromium' ? skip : 'Chromium alone says what makes a page installable'},
     async () => {
  const server = await servePage();
  const folder = mkdtempSync(path.join(tmpdir(), 'memorilux-profile-'));
  const context = await openProfile(folder);
  try {
    const page = await openPage(browser, server.url, {context});
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const {installabilityErrors} = await page.devtools('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  } finally {
    await context.close();
    rmSync(folder, {recursive: true, force: true});
    await server.close();
  }
});

test('the page in one file plays from the disk', {skip}, async () => {
  const page = await openPage(browser, pathToFileURL(path.join(PAGE, 'memorilux.html')).href);
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  assert.match(await catchNumber(page), /^[0-9]{3}$/);
});
