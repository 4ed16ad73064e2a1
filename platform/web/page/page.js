// The page around the game: draws the program's picture on the canvas, hands
// it the keys, plays its tones, fetches the files served beside the page,
// keeps its record of games in the browser's storage and shows the record
// and what the program leaves when it ends.
//
// The page's script is this file and one per concern after it (picture.js,
// keys.js, sound.js, files.js, record.js, reader.js, focus.js, motion.js,
// fit.js, phone_keyboard.js, touch_keys.js), which cmake/make-page.cmake puts
// together in this order into the one page.js served, inside one function:
// they share its names. Nothing runs at once but what a part declares and
// the event handlers it adds; the page starts once all are read (start).
//
// Each wait of the program is a promise here that an event or a timer
// settles; while the program waits, the page calls only what never waits.

// ---- what the page offers the program: Module.page ------------------------

window.Module = {
  page: {
    // platform/web/web_device.cpp
    draw,          // (rgba, width, parts): parts of the picture onto the canvas
    wait,          // (ms): settles at the page's next event, or after ms (-1: none)
    seen,          // (): the page can be seen
    tone,          // (samples, rate): plays them now, where the page may sound
    ended,         // (summary): the program is over
    promptKeys,    // (names, takes): the waiting prompt's keys (touch_keys.js)
    meaning,       // (screen): what a new screen means and what to say of it (reader.js)
    // platform/web/served_files.cpp
    openFile,      // (name): a handle on the file served beside the page
    readFile,      // (handle, size): up to size bytes once arrived; null: failed
    closeFile,     // (handle)
    // platform/web/stored_record.cpp: answers "done", "missing", "refused", "full"
    recordAppend,  // (path, texts): settles with {answer, sizeBefore}
    recordRead,    // (path): {size} of the record to read, or {answer}
    recordPiece,   // (offset, size): up to size of its bytes from offset
    recordClose,   // ()
  },
  // The program starts once the page has read its records (record.js).
  preRun() {
    Module.addRunDependency('historial');
    readRecords().finally(() => Module.removeRunDependency('historial'));
  },
  onRuntimeInitialized() {
    started = true;
    running = true;
    followMotion();
    showRecord();
    takeUpdates();
  },
};

// ---- what the page calls in the program, none of which waits ----------------

// Not through ccall: while the program waits, ccall takes any call for one
// that waits too. The tests read the screen through _web_screen_text and
// _web_screen_cells (web_device.cpp).
const program = {
  // platform/web/web_device.cpp: the answer "taken" (the page must not act on
  // the key too), "full screen" (the page switches), or "" (left to the page);
  // the modifiers held by their DOM names, separated by spaces.
  keyDown: (key, code, held, repeat) => Module.UTF8ToString(withStrings(
      [key, code, held], (k, c, h) => Module._web_key_down(k, c, h, repeat ? 1 : 0))),
  keyUp: (key, held) => withStrings([key, held], Module._web_key_up),
  text: text => withStrings([text], Module._web_text),
  // An on-screen key by the game's name for it: "taken", or "" where the
  // waiting prompt doesn't take it.
  press: name => Module.UTF8ToString(withStrings([name], Module._web_press)),
  steadyCursor: steady => Module._web_set_steady_cursor(steady ? 1 : 0),
  // app/web_main.cpp
  historyReport: () => Module.UTF8ToString(Module._web_history_report()),
  setHistory: on => Module._web_set_history(on ? 1 : 0),
  historyOn: () => Module._web_history_on() !== 0,
  historyGames: () => Module._web_history_games(),  // in the record historyReport read
  leavingLosesNothing: () => Module._web_leaving_loses_nothing() !== 0,
};

// Calls the program with the texts as its strings.
function withStrings(texts, call) {
  const strings = texts.map(text => {
    const size = Module.lengthBytesUTF8(text) + 1;
    const at = Module._web_alloc(size);
    if (at) Module.stringToUTF8(text, at, size);
    return at;
  });
  try {
    if (strings.every(at => at)) return call(...strings);
  } finally {
    strings.forEach(at => Module._web_free(at));
  }
  return 0;
}

// The program's WebAssembly is there before the program has started (while
// the page reads its records), but nothing in it may be called until it has:
// its constructors have not run, its allocator's among them.
let started = false;
let running = false;  // the program is there to take keys

// ---- the program's waits: the next event, or a time -------------------------

let wake = null;
function settle() {
  if (!wake) return;
  const woken = wake;
  wake = null;
  woken();
}
function wait(ms) {
  // While the program waits the page shows its choices.
  if (keepRecord.checked !== program.historyOn()) {
    keepRecord.checked = program.historyOn();
    showRecord();
  }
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

function seen() {
  return document.visibilityState === 'visible';
}

// ---- leaving, and the end ----------------------------------------------------

// Leaving the page (closing it, reloading it, a browser's key for either)
// while a game or any screen but the main menu's bar is up asks first.
window.addEventListener('beforeunload', event => {
  if (!running || program.leavingLosesNothing()) return;
  event.preventDefault();
  event.returnValue = '';
});

function ended(summary) {
  running = false;
  const line = document.getElementById('resumen');
  line.textContent = summary.trim();
  line.hidden = line.textContent === '';
  document.getElementById('fin').hidden = false;
  fit();  // the on-screen keys go with the program
  document.getElementById('otra').focus();
}
document.getElementById('otra').addEventListener('click', () => location.reload());

// ---- the start, once every part is read -------------------------------------

function start() {
  fit();
  outlineAtStart();  // focus.js
  field.focus();
  if ('serviceWorker' in navigator && location.protocol.startsWith('http'))
    registered = navigator.serviceWorker.register('sw.js').catch(() => null);
  // The settings beside the page are asked for at once, while the program loads.
  served('Memori.cnf');
}

// ---- a new build ---------------------------------------------------------------

// The service worker (sw.js) keeps the page's files; a new build's worker
// waits until this page's program is running, every file of the build it
// runs loaded, and then takes over: the next visit runs the new build, and
// this one goes on as it is.
let registered = Promise.resolve(null);
async function takeUpdates() {
  const registration = await registered;
  if (!registration) return;
  const takeOver = () => {
    if (registration.waiting) registration.waiting.postMessage('take over');  // sw.js: TAKE_OVER
  };
  takeOver();
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    if (worker) worker.addEventListener('statechange', takeOver);
  });
}
queueMicrotask(start);
