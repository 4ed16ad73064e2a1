// A new build reaches a returning visitor at the latest on the visit after
// the one that found it, whole (never some files of one build and some of
// the other, whatever the browser's HTTP cache kept), and a game in play
// when it arrives goes on. The server here is a plain static one: files
// with their time of change and no word on how long to keep them.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, catchNumber, openBrowser, openPage, waitForAnswer, waitForRow,
        waitForText} from '../../support/web/page.mjs';
import {builtPage, serveBuild, sha256} from '../../support/web/watch.mjs';

const {browser, skip} = await openBrowser();
after(() => browser && browser.close());

const NEW_CACHE = 'memorilux-nueva';

// The same build with one change in the program's script alone (the
// WebAssembly's script, loaded with it), and the worker that lists it: the
// name of its files' cache (the build's, memorilux- and 16 hex digits, in
// the worker as served, minified) and the program's hash.
function newBuild(files) {
  const program = Buffer.concat([files['memorilux.js'],
                                 Buffer.from("\nwindow.memoriluxBuild = 'nueva';\n")]);
  const worker = files['sw.js'].toString()
                     .replace(/(["'])memorilux-[0-9a-f]{16}\1/, `'${NEW_CACHE}'`)
                     .replace(sha256(files['memorilux.js']), sha256(program));
  return {...files, 'memorilux.js': program, 'sw.js': Buffer.from(worker)};
}

const build = page => page.evaluate(() => window.memoriluxBuild || 'primera');
const kept = page => page.evaluate(() => caches.keys());

async function waitForKept(page, names, ms = 10000) {
  const end = Date.now() + ms;
  while ((await kept(page)).join() !== names.join()) {
    if (Date.now() > end) throw new Error(`waited for the caches ${names}: ${await kept(page)}`);
    await page.waitForTimeout(50);
  }
}

test('a new build runs on the visit after the one that found it, whole', {skip}, async () => {
  const first = builtPage();
  const server = await serveBuild(first);
  const context = await browser.newContext();
  const page = await openPage(browser, server.url, {context});
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  assert.equal(await build(page), 'primera');
  await waitForRow(page, 22, BAR_HELP);

  // The visit that finds the new build: a game started goes on as the new
  // build's worker takes over.
  server.files = newBuild(first);
  await page.reload();
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  const number = await catchNumber(page);
  await waitForKept(page, [NEW_CACHE]);
  await page.keyboard.type(number);
  await waitForAnswer(page, number);
  await page.keyboard.press('Enter');
  assert.match(await catchNumber(page), /^[0-9]{4}$/, 'the next play, one digit longer');
  assert.equal(await build(page), 'primera', 'the visit runs the build it started with');

  // The next visit: the new build, whole. The player leaves the game in
  // play when the page asks (where the driver shows the question).
  if (page.on) page.on('dialog', dialog => dialog.accept().catch(() => {}));
  await page.reload();
  await waitForRow(page, 22, BAR_HELP);
  assert.equal(await build(page), 'nueva');
  assert.deepEqual(await kept(page), [NEW_CACHE]);
  await context.close();
  await server.close();
});
