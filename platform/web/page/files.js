// ---- files served beside the page ---------------------------------------------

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
