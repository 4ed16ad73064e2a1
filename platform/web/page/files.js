// ---- files served beside the page ---------------------------------------------

// A file is read whole up to this size, and within this time from its
// request, whatever the server does; what comes beyond is cut. One longer by its own account is not taken at all.
const FILE_MAX_BYTES = 64 * 1024;
const FILE_MAX_MS = 10000;
const NO_FILE = 204;  // sw.js: NO_FILE
const files = new Map();
const handles = [];

function advance(file) {
  const arrived = file.arrived;
  file.progress = new Promise(resolve => {
    file.arrived = resolve;
  });
  if (arrived) arrived();
}

// What arrives until the whole wait is over (cut) is the file's; a transfer
// cut is not a failure, what came before it takes effect. A body through
// the service worker is not cancelled here (Firefox's console would tell
// of it as the worker's error): the worker ends it where this page cuts
// (sw.js: handedOn), and what it passes on past the cut is read and dropped.
async function receive(file, reader, cut) {
  cut.reading = true;
  try {
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      if (file.done) continue;
      const taken = Math.min(value.length, FILE_MAX_BYTES - file.length);
      file.bytes.set(value.subarray(0, taken), file.length);
      file.length += taken;
      advance(file);
      if (taken < value.length) {
        finish(file);
        if (cut.throughWorker) continue;
        reader.cancel().catch(() => {});
        break;
      }
    }
  } catch (error) {
    file.failed = !file.done && !cut.signal.aborted;
  }
  clearTimeout(cut.timer);
  finish(file);
}

function finish(file) {
  file.done = true;
  advance(file);
}

// The page's service worker answers for the files beside the page, without
// the browser's console telling of one that isn't there (sw.js). The page
// asks through it where it controls the page; on a first visit, once the
// worker this page installs takes over, or at once when that worker fails
// (a build half copied), or after CONTROL_WAIT_MS; at once where there is
// none to wait for: no worker, or one already there that doesn't control
// this page (a reload that bypasses it). A page opened from the disk asks
// for nothing (the browser would refuse).
const CONTROL_WAIT_MS = 2000;
async function controlled() {
  const workers = navigator.serviceWorker;
  if (!workers || workers.controller) return;
  const registration = await registered;
  // The first worker of this page, not yet in charge: installing, or
  // activating (it then claims the page).
  const first = registration &&
                (registration.installing || registration.waiting || registration.active);
  if (!first || first.state === 'activated' || workers.controller ||
      (registration.active && registration.active !== first))
    return;
  await new Promise(done => {
    workers.addEventListener('controllerchange', done, {once: true});
    first.addEventListener('statechange', () => {
      if (first.state === 'redundant') done();
    });
    setTimeout(done, CONTROL_WAIT_MS);
  });
}

// The server's answer for the file, null for none; the whole wait, headers
// and body, ends FILE_MAX_MS after the request.
async function ask(name, cut) {
  if (!location.protocol.startsWith('http')) return null;
  await controlled();
  cut.throughWorker = Boolean(navigator.serviceWorker && navigator.serviceWorker.controller);
  // Not through the HTTP cache: there, Firefox holds a request behind one
  // of the same file still arriving (sw.js: settings).
  return fetch(name, {cache: 'no-store', signal: cut.signal});
}

// The file of that name beside the page, fetched once; given settles true
// once the server gives it as a file, false when it doesn't.
function served(name) {
  if (files.has(name)) return files.get(name);
  const file = {bytes: new Uint8Array(FILE_MAX_BYTES), length: 0, done: false, failed: false};
  advance(file);
  const cut = {signal: null, timer: 0, throughWorker: false, reading: false};
  const giveUp = new AbortController();
  cut.signal = giveUp.signal;
  cut.timer = setTimeout(() => {
    if (cut.throughWorker && cut.reading) finish(file);
    else giveUp.abort();
  }, FILE_MAX_MS);
  file.given = ask(name, cut).then(response => {
    const type = response ? response.headers.get('Content-Type') || '' : '';
    const length = response ? Number(response.headers.get('Content-Length') || 0) : 0;
    // A page served in the file's place is not the file; the worker answers
    // No Content for one that isn't there.
    if (!response || !response.ok || response.status === NO_FILE || !response.body ||
        type.startsWith('text/html') || length > FILE_MAX_BYTES) {
      if (response && response.body) response.body.cancel().catch(() => {});
      clearTimeout(cut.timer);
      return false;
    }
    receive(file, response.body.getReader(), cut);
    return true;
  }, () => {
    clearTimeout(cut.timer);
    return false;
  });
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
