// ---- the record of games in the browser's storage -------------------------------

// The records live in the site's IndexedDB, whose transactions keep every
// page's appends: an append reads a record and adds to it in one. Each page
// holds a copy of them all, read before the program starts and kept up to
// date by its own appends and by other pages' word of theirs, from which the
// program reads them at once. Records the page kept in localStorage before
// are moved there.
//
// Each answers by name what stored_record.cpp reads: "done", "missing" (no
// such record), "refused" (no storage for the page, or forbidden), "full".
const keepRecord = document.getElementById('historial');
const record = document.getElementById('partidas');
const DATABASE = 'memorilux', RECORDS = 'historial';
const OLD_RECORDS = 'localStorage/memorilux/';  // the paths kept in localStorage
const DATABASE_WAIT_MS = 3000;  // a browser that never opens it keeps no record
let database = null;
const kept = new Map();  // path: text
const news = 'BroadcastChannel' in window ? new BroadcastChannel('memorilux-historial') : null;

function request(made) {
  return new Promise((done, failed) => {
    made.onsuccess = () => done(made.result);
    made.onerror = () => failed(made.error);
  });
}

function openDatabase() {
  return new Promise(done => {
    setTimeout(() => done(null), DATABASE_WAIT_MS);
    try {
      const opening = indexedDB.open(DATABASE, 1);
      opening.onupgradeneeded = () => opening.result.createObjectStore(RECORDS);
      opening.onsuccess = () => done(opening.result);
      opening.onerror = () => done(null);
      opening.onblocked = () => done(null);
    } catch (error) {
      done(null);
    }
  });
}

function oldStore() {
  try {
    return window.localStorage || null;
  } catch (error) {
    return null;
  }
}

// Reads every record; a record still in localStorage is moved into the
// database, or read from where it is when the database can't take it.
async function readRecords() {
  database = await openDatabase();
  const old = oldStore();
  if (!database) {
    for (let i = 0; old && i < old.length; ++i)
      if (old.key(i).startsWith(OLD_RECORDS)) kept.set(old.key(i), old.getItem(old.key(i)));
    return;
  }
  try {
    const store = database.transaction(RECORDS).objectStore(RECORDS);
    const [paths, texts] = await Promise.all([request(store.getAllKeys()),
                                              request(store.getAll())]);
    paths.forEach((path, i) => kept.set(path, texts[i]));
  } catch (error) {
    database = null;
    return;
  }
  if (!old) return;
  const paths = [];
  for (let i = 0; i < old.length; ++i) paths.push(old.key(i));
  for (const path of paths)
    if (path.startsWith(OLD_RECORDS) && !kept.has(path)) await moveRecord(old, path);
}

async function moveRecord(old, path) {
  const text = old.getItem(path);
  kept.set(path, text);
  try {
    const moving = database.transaction(RECORDS, 'readwrite');
    const store = moving.objectStore(RECORDS);
    const there = await request(store.get(path));
    if (there === undefined) store.put(text, path);
    else kept.set(path, there);
    await new Promise((done, failed) => {
      moving.oncomplete = done;
      moving.onabort = () => failed(moving.error);
    });
    old.removeItem(path);
  } catch (error) {
    // Kept where it is, and read from there.
  }
}

function utf8Length(text) {
  return new TextEncoder().encode(text).length;
}

// Adds to the record, in one transaction: texts.empty to a record new or
// empty, texts.whole to one that ends with a newline, texts.cut to one whose
// last line was cut. Settles with the answer and the record's size before.
function recordAppend(path, texts) {
  if (!database) return Promise.resolve(oldAppend(path, texts));
  return new Promise(done => {
    let failure = null, before = '', text = '';
    const fail = error => done({answer: error && error.name === 'QuotaExceededError' ? 'full' :
                                        'refused'});
    let adding;
    try {
      adding = database.transaction(RECORDS, 'readwrite');
      const store = adding.objectStore(RECORDS);
      store.get(path).onsuccess = event => {
        before = event.target.result || '';
        text = added(before, texts);
        try {
          store.put(text, path);
        } catch (error) {
          failure = error;
          adding.abort();
        }
      };
    } catch (error) {
      fail(error);
      return;
    }
    adding.oncomplete = () => {
      kept.set(path, text);
      if (news) news.postMessage(path);
      setTimeout(showRecord);
      done({answer: 'done', sizeBefore: utf8Length(before)});
    };
    adding.onabort = () => fail(failure || adding.error);
  });
}

function added(before, texts) {
  return before + (before === '' ? texts.empty : before.endsWith('\n') ? texts.whole : texts.cut);
}

// A browser without the database for the page (some private windows) keeps
// the record in localStorage, where pages appending at the same moment may
// lose one another's lines.
function oldAppend(path, texts) {
  const old = oldStore();
  if (!old) return {answer: 'refused'};
  try {
    const before = old.getItem(path) || '';
    const text = added(before, texts);
    old.setItem(path, text);
    kept.set(path, text);
    setTimeout(showRecord);
    return {answer: 'done', sizeBefore: utf8Length(before)};
  } catch (error) {
    return {answer: error && error.name === 'QuotaExceededError' ? 'full' : 'refused'};
  }
}

// Another page's append: its record read again.
if (news) news.onmessage = async event => {
  if (!database) return;
  try {
    const text = await request(database.transaction(RECORDS).objectStore(RECORDS).get(event.data));
    if (text !== undefined) kept.set(event.data, text);
    if (running) showRecord();
  } catch (error) {
    // The copy stays as it was.
  }
};

// The record being read by the program, as UTF-8 bytes.
let reading = null;
function recordRead(path) {
  if (!database && !oldStore()) return {answer: 'refused'};
  if (!kept.has(path)) return {answer: 'missing'};
  reading = new TextEncoder().encode(kept.get(path));
  return {size: reading.length};
}
function recordPiece(offset, size) {
  return reading.subarray(offset, offset + size);
}
function recordClose() {
  reading = null;
}

// Shown while it has games, or while the record is kept: an empty record
// not kept says nothing.
function showRecord() {
  const report = program.historyReport();
  document.getElementById('informe').textContent = report;
  record.hidden = report === '' || program.historyGames() === 0 && !program.historyOn();
  fit();
}
// Before the program has started there is no one to tell: a tick then leaves
// the box as it was.
keepRecord.addEventListener('click', event => {
  if (!started) event.preventDefault();
});
// Ticked with the pointer, the game takes the keyboard back; from the
// keyboard (reached by Tab), the focus stays where the player put it.
keepRecord.addEventListener('change', () => {
  program.setHistory(keepRecord.checked);
  showRecord();
  if (!keepRecord.matches(':focus-visible')) field.focus();
});
