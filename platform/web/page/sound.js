// ---- sound: the program's samples, once a key has let the page sound -----------

// The browser's audio runs only while a tone sounds: running, it keeps the
// browser busy even in silence. The first key lets the page sound; from
// then on the page may resume it without one.
let audio = null;
let sounding = 0;  // tones started and not over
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
  if (--sounding === 0) audio.suspend().catch(() => {});
}
function tone(samples, rate) {
  if (!audio) return;
  const buffer = audio.createBuffer(1, samples.length, rate);
  const wave = buffer.getChannelData(0);
  for (let i = 0; i < samples.length; ++i) wave[i] = samples[i] / 32768;
  const source = audio.createBufferSource();
  source.buffer = buffer;
  source.connect(audio.destination);
  source.onended = quiet;
  ++sounding;
  audio.resume().then(() => source.start(), quiet);
}
