#!/usr/bin/env node
// Captures the web page in headless Chromium as PNG files in docs/: the main
// menu, a play showing its number, and after a game with the record on, the
// results table with the record's report below the screen.
// Usage: scripts/page-screenshots.mjs [page folder] (default: build/web).
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
process.env.MEMORILUX_PAGE = path.resolve(process.argv[2] || path.join(root, 'build/web'));
const {BAR_HELP, catchNumber, openBrowser, openPage, playGame, servePage, waitForRow} =
    await import('../tests/support/web/page.mjs');

const {browser, skip} = await openBrowser();
if (skip) {
  console.error(`page-screenshots: ${skip}`);
  process.exit(1);
}
const server = await servePage();
const context = await browser.newContext({viewport: {width: 1600, height: 1000}});
const page = await openPage(browser, server.url, {context});
const shot = async (name, options = {}) => {
  await page.screenshot({path: path.join(root, 'docs', name), ...options});
  console.log(`docs/${name}`);
};

await waitForRow(page, 22, BAR_HELP);
await shot('screenshot-web-menu.png');
await page.check('#historial');
await page.keyboard.press('Enter');
await page.keyboard.press('Enter');
await catchNumber(page);
await shot('screenshot-web-play.png');
await page.reload();
await page.check('#historial');
await playGame(page, (number, play) => play % 3 === 0 ? number.replace(/^./, '0') : number);
await page.waitForFunction(() => !document.getElementById('partidas').hidden &&
                                 document.getElementById('informe').textContent.startsWith('Historial'));
await shot('screenshot-web-record.png', {fullPage: true});
await browser.close();
await server.close();
