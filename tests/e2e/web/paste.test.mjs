// Text pasted into the game is typed text: the answer field takes what the
// PC's keyboard can type and refuses the rest (here €) with the tone. And a click on the record's
// text leaves the keyboard with the game.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, catchNumber, ENGINE, openBrowser, openPage, servePage, skipSuite, waitForAnswer,
        waitForRow, waitForText} from '../../support/web/page.mjs';
import {startPulse} from '../../support/web/pulse.mjs';

// The browser plays into a sound server of the suite's own (Firefox starts
// no audio without a sound device).
const pulse = await startPulse().catch(error => ({why: `no sound device: ${error.message}`}));
const {browser, skip} = pulse.why ? {skip: skipSuite(pulse.why)} :
                                    await openBrowser({env: pulse.env, sound: true});
after(() => browser && browser.close());

const REFUSED_TONE_MS = 100;

// The length of each tone the page starts, from its first sound.
function listen() {
  window.tones = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...args) {
    const wave = this.buffer.getChannelData(0);
    const sounded = wave.length - wave.findIndex(sample => sample !== 0);
    window.tones.push(Math.round(sounded * 1000 / this.buffer.sampleRate));
    return start.apply(this, args);
  };
}

async function answerField(page) {
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  await catchNumber(page);
  await waitForAnswer(page, '');
}

// WebKitGTK's WebDriver refuses the page's write to the clipboard ("not
// allowed by the user agent") and grants no permission for it.
const NO_CLIPBOARD = ENGINE === 'webkit' ? 'WebKitGTK\'s WebDriver refuses the page the clipboard' :
                                           skip;

for (const keys of ['Control+v', 'Shift+Insert']) {
  test(`${keys} pastes into the answer field as typed`, {skip: NO_CLIPBOARD}, async () => {
    const server = await servePage({files: {'Memori.cnf': 'Sonido S\n'}});
    const context = await browser.newContext({permissions: ['clipboard-read', 'clipboard-write']});
    const page = await openPage(browser, server.url, {context, script: listen});
    await answerField(page);
    await page.evaluate(() => navigator.clipboard.writeText('4€2'));
    await page.keyboard.press(keys);
    await waitForAnswer(page, '42');
    await page.waitForFunction(() => window.tones.length > 0, null, {timeout: 2000});
    assert.deepEqual(await page.evaluate(() => window.tones), [REFUSED_TONE_MS], 'the € refused');
    await context.close();
    await server.close();
  });
}

test('a click on the record\'s text leaves the keys to the game', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url);
  await page.check('#historial');  // the record shown, empty as it is
  await page.waitForSelector('#informe', {state: 'visible'});
  await page.click('#informe');
  await waitForRow(page, 22, BAR_HELP);
  // A key typing text (the bar's letter for "Juego"), then one that doesn't.
  await page.keyboard.press('j');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.click('#informe');
  await page.keyboard.press('Enter');
  assert.match(await catchNumber(page), /^[0-9]{3}$/);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'teclado');
  await server.close();
});
