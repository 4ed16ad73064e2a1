// The page around the game: draws the program's picture on the canvas, hands
// it the keys, plays its tones, fetches the files served beside the page,
// keeps its record of games in the browser's storage and shows the record
// and what the program leaves when it ends. The program (memorilux.js, from
// platform/web) calls what Module.page holds; each of its waits is a promise
// here that an event or a timer settles.
'use strict';
(() => {
  const screen = document.getElementById('pantalla');
  const canvas = document.getElementById('vga');
  const field = document.getElementById('teclado');
  const keepRecord = document.getElementById('historial');
  const fullScreenButton = document.getElementById('completa');
  const header = document.querySelector('header');
  // Drawn past the page's compositor (desynchronized): a change of a few
  // cells, such as the cursor's blink, then costs the browser half the work.
  const context = canvas.getContext('2d', {alpha: false, desynchronized: true});
  const PICTURE_WIDTH = canvas.width, PICTURE_HEIGHT = canvas.height;
  let running = false;  // the program is there to take keys

  // ---- the program's waits: the next event, or a time -----------------

  let wake = null;
  function settle() {
    if (!wake) return;
    const woken = wake;
    wake = null;
    woken();
  }
  function wait(ms) {
    // While the program waits the page shows its choices.
    keepRecord.checked = Module._web_history_on() !== 0;
    return new Promise(resolve => {
      const timer = ms >= 0 ? setTimeout(() => {
        wake = null;
        resolve();
      }, ms) : 0;
      wake = () => {
        clearTimeout(timer);
        resolve();
      };
    });
  }
  document.addEventListener('visibilitychange', settle);

  // ---- the picture: whole scales of 720x400, centred on black ------------

  function draw(rgba, width, parts) {
    const picture = new ImageData(rgba, width);
    for (const p of parts) context.putImageData(picture, 0, 0, p.x, p.y, p.width, p.height);
  }

  // The largest whole scale in the screen's own pixels, so that every pixel
  // of the picture is a square of them; smaller than the picture, its shape.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === screen;
    const width = document.documentElement.clientWidth;
    const height = window.innerHeight - (full ? 0 : header.offsetHeight);
    const fits = Math.min(width * ratio / PICTURE_WIDTH, height * ratio / PICTURE_HEIGHT);
    const scale = fits >= 1 ? Math.floor(fits) : fits;
    canvas.style.width = PICTURE_WIDTH * scale / ratio + 'px';
    canvas.style.height = PICTURE_HEIGHT * scale / ratio + 'px';
    screen.style.height = full ? '' : height + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (screen.requestFullscreen) screen.requestFullscreen().catch(() => {});
    field.focus();
  }
  fullScreenButton.addEventListener('click', toggleFullScreen);

  // ---- keys: key events for the keys, the text field for the text --------

  const MODIFIERS = {Shift: 1, Control: 2, Alt: 4, AltGraph: 8, CapsLock: 16};
  const KEY_TAKEN = 1, KEY_FULL_SCREEN = 2;  // web_device.cpp: WebKeyAction

  // Calls the program with the texts as its strings. (Not through ccall:
  // while the program waits, ccall takes any call for one that waits too.)
  function withStrings(texts, call) {
    const strings = texts.map(text => {
      const size = Module.lengthBytesUTF8(text) + 1;
      const at = Module._malloc(size);
      if (at) Module.stringToUTF8(text, at, size);
      return at;
    });
    try {
      if (strings.every(at => at)) return call(...strings);
    } finally {
      strings.forEach(at => Module._free(at));
    }
    return 0;
  }

  function modifiers(event) {
    let bits = 0;
    for (const [name, bit] of Object.entries(MODIFIERS))
      if (event.getModifierState(name)) bits |= bit;
    return bits;
  }

  field.addEventListener('keydown', event => {
    startSound();
    // A key that an input method is composing with is the method's.
    if (!running || event.isComposing || event.keyCode === 229) return;
    const action = withStrings([event.key, event.code],
                               (key, code) => Module._web_key_down(key, code, modifiers(event)));
    if (action === KEY_TAKEN || action === KEY_FULL_SCREEN) event.preventDefault();
    if (action === KEY_FULL_SCREEN && !event.repeat) toggleFullScreen();
    settle();
  });
  field.addEventListener('keyup', event => {
    if (!running) return;
    Module._web_key_up(modifiers(event));
    settle();
  });
  function typeText() {
    const text = field.value;
    field.value = '';
    if (!running || !text) return;
    withStrings([text], Module._web_text);
    settle();
  }
  field.addEventListener('input', event => {
    if (!event.isComposing) typeText();
  });
  field.addEventListener('compositionend', typeText);

  // A click anywhere but on the page's controls gives the game the keyboard.
  document.addEventListener('mousedown', event => {
    if (event.target.closest('button, label, input, pre')) return;
    event.preventDefault();
    field.focus();
  });
  field.focus();

  // ---- sound: the program's samples, once a key has let the page sound ---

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

  // ---- files served beside the page --------------------------------------

  // A file is read whole up to this size, and within this time; what comes
  // beyond is cut. One longer by its own account is not taken at all.
  const FILE_MAX_BYTES = 64 * 1024;
  const FILE_MAX_MS = 10000;
  const files = new Map();
  const handles = [];

  function advance(file) {
    const arrived = file.arrived;
    file.progress = new Promise(resolve => {
      file.arrived = resolve;
    });
    if (arrived) arrived();
  }

  async function receive(file, reader) {
    const cut = setTimeout(() => reader.cancel().catch(() => {}), FILE_MAX_MS);
    try {
      for (;;) {
        const {done, value} = await reader.read();
        if (done) break;
        const taken = Math.min(value.length, FILE_MAX_BYTES - file.length);
        file.bytes.set(value.subarray(0, taken), file.length);
        file.length += taken;
        advance(file);
        if (taken < value.length) {
          reader.cancel().catch(() => {});
          break;
        }
      }
    } catch (error) {
      file.failed = true;
    }
    clearTimeout(cut);
    file.done = true;
    advance(file);
  }

  // The file of that name beside the page, fetched once; given settles true
  // once the server gives it as a file, false when it doesn't.
  function served(name) {
    if (files.has(name)) return files.get(name);
    const file = {bytes: new Uint8Array(FILE_MAX_BYTES), length: 0, done: false, failed: false};
    advance(file);
    file.given = fetch(name, {cache: 'no-cache'}).then(response => {
      const type = response.headers.get('Content-Type') || '';
      const length = Number(response.headers.get('Content-Length') || 0);
      // A page served in the file's place is not the file.
      if (!response.ok || !response.body || type.startsWith('text/html') ||
          length > FILE_MAX_BYTES) {
        if (response.body) response.body.cancel().catch(() => {});
        return false;
      }
      receive(file, response.body.getReader());
      return true;
    }, () => false);
    files.set(name, file);
    return file;
  }

  // A file beside the page opens at once; reading it waits for the server,
  // and one the server doesn't give reads as empty.
  function openFile(name) {
    handles.push({file: served(name), at: 0});
    return handles.length - 1;
  }

  async function readFile(handle, size) {
    const h = handles[handle];
    if (!(await h.file.given)) return new Uint8Array(0);
    while (h.at >= h.file.length && !h.file.done) await h.file.progress;
    if (h.at >= h.file.length && h.file.failed) return null;
    const n = Math.min(size, h.file.length - h.at);
    h.at += n;
    return h.file.bytes.slice(h.at - n, h.at);
  }

  function closeFile(handle) {
    handles[handle] = null;
  }

  // ---- the record of games in the browser's storage ----------------------

  const storage = {done: 0, missing: 1, refused: 2, full: 3, failed: 4};  // stored_record.cpp

  function store() {
    try {
      return window.localStorage || null;
    } catch (error) {
      return null;
    }
  }

  function recordText(path) {
    const s = store();
    if (!s) return storage.refused;
    try {
      const text = s.getItem(path);
      return text === null ? storage.missing : text;
    } catch (error) {
      return storage.refused;
    }
  }

  function recordAdd(path, text) {
    const s = store();
    if (!s) return storage.refused;
    try {
      s.setItem(path, (s.getItem(path) || '') + text);
    } catch (error) {
      return error && error.name === 'QuotaExceededError' ? storage.full : storage.refused;
    }
    setTimeout(showRecord);
    return storage.done;
  }

  // One append at a time from all the pages of the site.
  let unlock = null;
  function recordLock(ms) {
    if (!navigator.locks) return Promise.resolve(true);
    return new Promise(given => {
      const giveUp = new AbortController();
      const timer = setTimeout(() => giveUp.abort(), ms);
      navigator.locks.request('memorilux-historial', {signal: giveUp.signal}, () => {
        clearTimeout(timer);
        given(true);
        return new Promise(release => {
          unlock = release;
        });
      }).catch(() => given(false));
    });
  }
  function recordUnlock() {
    if (unlock) unlock();
    unlock = null;
  }

  const record = document.getElementById('partidas');
  function showRecord() {
    const report = Module.UTF8ToString(Module._web_history_report());
    document.getElementById('informe').textContent = report;
    record.hidden = report === '';
  }
  keepRecord.addEventListener('change', () => {
    Module._web_set_history(keepRecord.checked ? 1 : 0);
    field.focus();
  });

  // ---- the end -----------------------------------------------------------

  function ended(summary) {
    running = false;
    const line = document.getElementById('resumen');
    line.textContent = summary.trim();
    line.hidden = line.textContent === '';
    document.getElementById('fin').hidden = false;
    document.getElementById('otra').focus();
  }
  document.getElementById('otra').addEventListener('click', () => location.reload());

  window.Module = {
    page: {
      draw, wait, seen: () => document.visibilityState === 'visible', tone, ended,
      openFile, readFile, closeFile,
      storage, recordLock, recordUnlock, recordText, recordAdd,
    },
    onRuntimeInitialized() {
      running = true;
      showRecord();
    },
  };

  // The settings beside the page are asked for at once, while the program loads.
  served('Memori.cnf');
  if ('serviceWorker' in navigator && location.protocol.startsWith('http'))
    navigator.serviceWorker.register('sw.js').catch(() => {});
})();
