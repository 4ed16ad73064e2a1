// A tone is heard to its end: the browser's audio keeps running after the
// tone's source has ended (its samples handed to the output, not yet heard)
// for the output's latency and more, and stops a while after, so that the
// page costs nothing while silent. What a speaker plays is measured by a
// harness with its own sound server; here, when the page stops the audio.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {catchNumber, openBrowser, openPage, servePage, skipSuite, waitForAnswer, waitForText} from
    '../../support/web/page.mjs';
import {startPulse} from '../../support/web/pulse.mjs';

// The browser plays into a sound server of the suite's own (Firefox starts
// no audio without a sound device).
const pulse = await startPulse().catch(error => ({why: `no sound device: ${error.message}`}));
const {browser, skip} = pulse.why ? {skip: skipSuite(pulse.why)} :
                                    await openBrowser({env: pulse.env, sound: true});
after(() => browser && browser.close());

const REFUSED_TONE_MS = 100;
const HEARD_AFTER_END_MS = 150;  // the least the audio runs on after a tone's end
const STOPPED_WITHIN_MS = 2000;  // and it stops within this

// Each tone's start and end, and each time the page stops the audio, by the
// page's clock; and each tone's length, from its first sound.
function watch() {
  window.heard = {tones: [], suspends: []};
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...args) {
    const wave = this.buffer.getChannelData(0);
    const sounded = wave.length - wave.findIndex(sample => sample !== 0);
    const tone = {started: performance.now(), ms: sounded * 1000 / this.buffer.sampleRate,
                  ended: null};
    window.heard.tones.push(tone);
    this.addEventListener('ended', () => {
      tone.ended = performance.now();
    });
    return start.apply(this, args);
  };
  const suspend = AudioContext.prototype.suspend;
  AudioContext.prototype.suspend = function(...args) {
    window.heard.suspends.push(performance.now());
    window.heard.context = this;
    return suspend.apply(this, args);
  };
}

test('the audio runs on after a tone until it has been heard, then stops', {skip}, async () => {
  const server = await servePage({files: {'Memori.cnf': 'Sonido S\n'}});
  const page = await openPage(browser, server.url, {script: watch});
  await page.keyboard.press('Enter');
  await waitForText(page, 'Debes elegir la longitud del primer número:');
  await page.keyboard.press('Enter');
  await catchNumber(page);
  await waitForAnswer(page, '');
  await page.keyboard.type('€');  // refused: the PC has no such character
  await page.waitForFunction(() => window.heard.tones.length === 1 && window.heard.tones[0].ended);
  await page.waitForTimeout(STOPPED_WITHIN_MS);
  // Plain data: the audio context itself can't leave the page.
  const {tones, suspends, state} = await page.evaluate(() => ({
    tones: window.heard.tones, suspends: window.heard.suspends,
    state: window.heard.context && window.heard.context.state}));
  assert.equal(Math.round(tones[0].ms), REFUSED_TONE_MS);
  const after = suspends.filter(at => at > tones[0].started);
  assert.equal(after.length, 1, 'the audio stopped once after the tone');
  assert.ok(after[0] - tones[0].ended >= HEARD_AFTER_END_MS,
            `stopped ${Math.round(after[0] - tones[0].ended)} ms after the tone's end`);
  assert.equal(state, 'suspended');
  await server.close();
});
