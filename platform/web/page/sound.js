// ---- sound: the program's samples, once a key has let the page sound -----------

// The browser's audio runs only while a tone sounds, and until it has been
// heard: running, it keeps the browser busy even in silence. A source ends
// once its samples are handed to the output, which plays them after its
// latency: the audio stops that long after the last tone's end, and a
// margin (WebKitGTK reports no output latency, and plays about 70 ms late).
// The first key lets the page sound; from then on the page may resume it
// without one.
const HEARD_MARGIN_MS = 250;
// Each tone's samples come after this much silence: WebKitGTK drops the
// first milliseconds of a source (up to 4 ms when busy), which then are
// silence, not the tone's start.
const LEAD_IN_MS = 10;
let audio = null;
let sounding = 0;  // tones started and not over
let stopping = 0;  // the timer that stops the audio once the last tone is heard
function startSound() {
  if (audio) return;
  try {
    audio = new AudioContext();
    audio.suspend().catch(() => {});
  } catch (error) {
    audio = null;
  }
}
function quiet() {
  if (--sounding > 0) return;
  const latency = (audio.outputLatency || 0) + (audio.baseLatency || 0);
  clearTimeout(stopping);
  stopping = setTimeout(() => {
    if (sounding === 0) audio.suspend().catch(() => {});
  }, latency * 1000 + HEARD_MARGIN_MS);
}
function tone(samples, rate) {
  if (!audio) return;
  const lead = Math.round(rate * LEAD_IN_MS / 1000);
  const buffer = audio.createBuffer(1, lead + samples.length, rate);
  const wave = buffer.getChannelData(0);
  for (let i = 0; i < samples.length; ++i) wave[lead + i] = samples[i] / 32768;
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.destination);
  source.onended = quiet;
  ++sounding;
  clearTimeout(stopping);
  audio.resume().then(() => source.start(), quiet);
}
