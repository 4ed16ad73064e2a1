// The page's tones, by what the page hands the browser's audio: the
// speaker's square waves at their pitch and for their length, once a key has
// let the page sound; none with the sound off. And as heard: recorded from
// what the browser played, each tone whole.
import assert from 'node:assert/strict';
import {after, test} from 'node:test';

import {BAR_HELP, openBrowser, skipSuite, openPage, servePage, waitForRow,
        waitForText} from '../../support/web/page.mjs';
import {startPulse, tonesHeard} from '../../support/web/pulse.mjs';

// The browser plays into a PulseAudio daemon of the suite's own, its one sink
// a null sink (Firefox starts no audio without a sound device).
const pulse = await startPulse().catch(error => ({why: `no sound device: ${error.message}`}));
const {browser, skip} = pulse.why ? {skip: skipSuite(pulse.why)} :
                                    await openBrowser({env: pulse.env, sound: true});
after(() => browser && browser.close());

// The tones the PC speaker gives: a key refused, a red notice.
const REFUSED_TONE = {hertz: 50, ms: 100};
const NOTICE_TONE = {hertz: 100, ms: 1000};

// Each sound the page starts: its samples, their rate, and whether the
// browser's audio was running; and that audio.
function listen() {
  window.sounds = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function(...args) {
    window.audio = this.context;
    window.sounds.push({rate: this.buffer.sampleRate, running: this.context.state === 'running',
                        samples: Array.from(this.buffer.getChannelData(0))});
    return start.apply(this, args);
  };
}

// A square wave of that pitch and length, after some silence at most: high
// then low in equal halves at one level throughout, but for the few
// milliseconds it fades in and out.
const SILENCE_BEFORE_MOST_MS = 20;
function assertSquareWave(sound, tone) {
  const {rate} = sound;
  assert.ok(sound.running, 'the browser\'s audio runs');
  const before = sound.samples.length - tone.ms * rate / 1000;
  assert.ok(before >= 0 && before <= SILENCE_BEFORE_MOST_MS * rate / 1000,
            `its length with the silence before it: ${sound.samples.length * 1000 / rate} ms`);
  assert.ok(sound.samples.slice(0, before).every(sample => sample === 0), 'silence before it');
  const samples = sound.samples.slice(before);
  let changes = 0;
  for (let i = 1; i < samples.length; ++i)
    if (Math.sign(samples[i]) * Math.sign(samples[i - 1]) < 0) ++changes;
  const hertz = (changes + 1) / 2 / (tone.ms / 1000);
  assert.ok(Math.abs(hertz - tone.hertz) < tone.hertz * 0.01, `its pitch ${hertz} Hz`);
  const fade = rate * 10 / 1000;
  const level = Math.abs(samples[Math.floor(samples.length / 2)]);
  assert.ok(level > 0.05 && level < 1, `its level ${level}`);
  for (let i = fade; i < samples.length - fade; ++i)
    assert.equal(Math.abs(samples[i]), level, `sample ${i} is off the square`);
}

test('a notice and a refused key sound as the speaker\'s square waves', {skip}, async () => {
  // The file is held until a key has let the page sound, so that its
  // notice comes with the audio running; the key waits for the notice, which
  // refuses it.
  let release;
  const held = new Promise(go => {
    release = go;
  });
  const file = 'Sonido S\nVolumen 3\n';
  const server = await servePage({routes: {
    'Memori.cnf': async (request, response) => {
      await held;
      response.writeHead(200, {'Content-Length': file.length});
      response.end(file);
    },
  }});
  const page = await openPage(browser, server.url, {script: listen});
  await waitForText(page, 'Leyendo configuración...');
  await page.keyboard.press('q');
  release();
  await waitForText(page, 'Opción no reconocida en la línea 2 del fichero Memori.cnf');
  await page.waitForFunction(() => window.sounds.length >= 2, null, {timeout: 5000});
  const sounds = await page.evaluate(() => window.sounds);
  assertSquareWave(sounds[0], NOTICE_TONE);
  assertSquareWave(sounds[1], REFUSED_TONE);
  await page.keyboard.press('Space');
  await waitForRow(page, 22, BAR_HELP);

  // € is no character of the PC's: refused, and heard so.
  await page.keyboard.type('€');
  await page.waitForFunction(() => window.sounds.length >= 3, null, {timeout: 5000});
  assertSquareWave((await page.evaluate(() => window.sounds))[2], REFUSED_TONE);
  // Closed once its audio has stopped, the tones over: Chromium plays what
  // was left of a page's tone cut by its closing (a click of 0.2 ms) when the
  // next page's audio starts, in the test that follows.
  await page.waitForFunction(() => window.audio.state === 'suspended', null, {timeout: 5000});
  await server.close();
});

test('with the sound off a refused key is silent', {skip}, async () => {
  const server = await servePage();
  const page = await openPage(browser, server.url, {script: listen});
  await waitForRow(page, 22, BAR_HELP);
  await page.keyboard.press('q');
  await page.keyboard.press('o');  // a key taken after it: the refusal is over
  await waitForText(page, 'Apagado');
  assert.deepEqual(await page.evaluate(() => window.sounds), []);
  await server.close();
});

// Each tone heard as long as it is given: the notice after its file (held
// until a key has let the page sound; the key, Space, answers the notice)
// and a key refused at the menu after it. A machine too busy to feed the
// sound server splits a tone with an underrun's few ms of silence: such a
// run is heard again, once. A page that cuts or splits its tones does so
// every time.
const HEARD_SLACK_MS = 5, PITCH_SLACK_HZ = 2, HEARINGS = 2;
test('the tones are heard whole', {skip}, async () => {
  let failure = null;
  for (let hearing = 0; hearing < HEARINGS; ++hearing) {
    try {
      return await hearTonesWhole();
    } catch (error) {
      failure = error;
    }
  }
  throw failure;
});

async function hearTonesWhole() {
  let release;
  const held = new Promise(go => {
    release = go;
  });
  const file = 'Sonido S\nVolumen 3\n';
  const server = await servePage({routes: {
    'Memori.cnf': async (request, response) => {
      await held;
      response.writeHead(200, {'Content-Length': file.length});
      response.end(file);
    },
  }});
  try {
    const page = await openPage(browser, server.url);
    const recording = await pulse.record();
    await waitForText(page, 'Leyendo configuración...');
    await page.keyboard.press('Space');
    release();
    await waitForRow(page, 22, BAR_HELP);
    await page.waitForTimeout(300);
    await page.keyboard.press('q');
    await page.waitForTimeout(500);
    const heard = tonesHeard(await recording.stop());
    const tones = [NOTICE_TONE, REFUSED_TONE];
    assert.equal(heard.length, tones.length, `the tones heard: ${JSON.stringify(heard)}`);
    tones.forEach((tone, i) => {
      const what = `tone ${i + 1} of ${JSON.stringify(heard)}`;
      assert.ok(Math.abs(heard[i].ms - tone.ms) <= HEARD_SLACK_MS, `${what}: its length`);
      assert.ok(Math.abs(heard[i].hertz - tone.hertz) <= PITCH_SLACK_HZ, `${what}: its pitch`);
    });
  } finally {
    await server.close();
  }
}
