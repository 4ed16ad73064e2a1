// ---- the record of games in the browser's storage -------------------------------

// Each answers by name what stored_record.cpp reads: "done", "missing" (no
// such record), "refused" (no storage for the page, or forbidden), "full".
const keepRecord = document.getElementById('historial');
const record = document.getElementById('partidas');

function store() {
  try {
    return window.localStorage || null;
  } catch (error) {
    return null;
  }
}

function recordText(path) {
  const s = store();
  if (!s) return {answer: 'refused'};
  try {
    const text = s.getItem(path);
    return text === null ? {answer: 'missing'} : {text};
  } catch (error) {
    return {answer: 'refused'};
  }
}

function recordAdd(path, text) {
  const s = store();
  if (!s) return 'refused';
  try {
    s.setItem(path, (s.getItem(path) || '') + text);
  } catch (error) {
    return error && error.name === 'QuotaExceededError' ? 'full' : 'refused';
  }
  setTimeout(showRecord);
  return 'done';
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

function showRecord() {
  const report = program.historyReport();
  document.getElementById('informe').textContent = report;
  record.hidden = report === '';
}
keepRecord.addEventListener('change', () => {
  program.setHistory(keepRecord.checked);
  field.focus();
});
