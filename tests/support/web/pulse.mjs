// Sound as heard: a PulseAudio daemon of the test's own, whose one sink is a
// null sink, for a browser to play into (its environment given
// PULSE_SERVER), and what that sink played recorded from its monitor with
// parec, as 16-bit samples; and the tones found in a recording.
//
// A null sink left to itself mixes up to 2 s ahead of the clock and, when a
// stream writes late, rewinds and mixes that stretch again; its monitor has
// by then passed on the first mix, so that a recording of it holds tones in
// pieces, cut short or missing, and holds back up to 2 s that parec's end
// loses. Without rewinds (norewinds=1), and with the recorder asking for
// 10 ms (the least latency asked sets how far the sink mixes ahead), the
// sink plays as a sound card does: each stream's samples in order, at the
// clock, and a stream that writes too late is heard with a gap.
import {spawn} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import path from 'node:path';
import {after} from 'node:test';

export const PULSEAUDIO = '/usr/bin/pulseaudio', PAREC = '/usr/bin/parec';
export const RATE = 48000;
const START_MS = 10000;
const RECORDER_LATENCY_MS = 10;

export async function startPulse() {
  const runtime = mkdtempSync(path.join(tmpdir(), 'memorilux-pulse-'));
  const env = {...process.env, XDG_RUNTIME_DIR: runtime, HOME: runtime};
  const daemon = spawn(PULSEAUDIO, [
    '-n', '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit', '--use-pid-file=no',
    '--load=module-native-protocol-unix auth-anonymous=1',
    `--load=module-null-sink sink_name=nul rate=${RATE} norewinds=1`,
  ], {env, stdio: ['ignore', 'ignore', 'pipe']});
  let complaint = '';
  daemon.stderr.on('data', data => complaint += data);
  const ended = new Promise(done => daemon.on('exit', done));
  const socket = path.join(runtime, 'pulse', 'native');
  const close = async () => {
    if (daemon.exitCode === null && daemon.signalCode === null) daemon.kill();
    await ended;
    rmSync(runtime, {recursive: true, force: true});
  };
  after(close);
  const end = Date.now() + START_MS;
  while (!existsSync(socket)) {
    if (daemon.exitCode !== null || Date.now() > end) {
      await close();
      throw new Error(`pulseaudio didn't start: ${complaint}`);
    }
    await new Promise(later => setTimeout(later, 50));
  }
  const server = `unix:${socket}`;
  return {
    env: {PULSE_SERVER: server},
    close,
    // Records until stop(), which gives the samples.
    async record() {
      const parec = spawn(PAREC, ['-d', 'nul.monitor', '--raw', '--format=s16le',
                                  `--rate=${RATE}`, '--channels=1',
                                  `--latency-msec=${RECORDER_LATENCY_MS}`],
                          {env: {...env, PULSE_SERVER: server}, stdio: ['ignore', 'pipe', 'pipe']});
      const chunks = [];
      parec.stdout.on('data', data => chunks.push(data));
      const done = new Promise(exited => parec.on('exit', exited));
      await new Promise(later => setTimeout(later, 200));  // connected
      return {
        async stop() {
          parec.kill();
          await done;
          const bytes = Buffer.concat(chunks);
          return new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length >> 1);
        },
      };
    },
  };
}

// The tones in a recording: each stretch of sound, parts apart by more than
// a few ms of silence; each as its length in ms and its pitch in Hz (from
// its swings between high and low, each past half its loudest: not from
// the ripple a browser's resampling leaves at a tone's edges).
const SILENCE_MS = 5, LEVEL = 0.02, SWING = 0.5;
export function tonesHeard(samples, rate = RATE) {
  let loudest = 0;
  for (const sample of samples) loudest = Math.max(loudest, Math.abs(sample));
  const floor = Math.max(loudest * LEVEL, 50);
  const stretches = [];
  let first = -1, last = -1;
  for (let i = 0; i < samples.length; ++i) {
    if (Math.abs(samples[i]) < floor) continue;
    if (first >= 0 && i - last > rate * SILENCE_MS / 1000) {
      stretches.push([first, last]);
      first = -1;
    }
    if (first < 0) first = i;
    last = i;
  }
  if (first >= 0) stretches.push([first, last]);
  return stretches.map(([from, to]) => {
    let peak = 0;
    for (let i = from; i <= to; ++i) peak = Math.max(peak, Math.abs(samples[i]));
    // Whole half periods between the first swing and the last.
    let changes = 0, sign = 0, firstChange = 0, lastChange = 0;
    for (let i = from; i <= to; ++i) {
      if (Math.abs(samples[i]) < peak * SWING) continue;
      if (sign && Math.sign(samples[i]) !== sign) {
        if (!changes++) firstChange = i;
        lastChange = i;
      }
      sign = Math.sign(samples[i]);
    }
    const ms = (to + 1 - from) * 1000 / rate;
    const hertz = changes > 1 ? (changes - 1) / 2 / ((lastChange - firstChange) / rate) : 0;
    return {ms: Math.round(ms * 10) / 10, hertz: Math.round(hertz)};
  });
}
