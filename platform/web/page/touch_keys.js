// ---- the on-screen keys: the keys the waiting prompt takes, for fingers ---------

// The program tells the page which keys its waiting prompt takes, by the
// game's own names (promptKeys, from web_device.cpp); the bar under the
// picture offers those and no others, and a key of it is that key of the
// keyboard, tone and all (program.press). The bar shows once the page is
// touched, at once where the pointer is a finger, and from the header's
// button; with a keyboard and a mouse alone it stays away.
const bar = document.getElementById('barra');
const barButton = document.getElementById('teclas');
const KEYBOARD = 'teclado';  // the key that opens the phone's own keyboard
// The bar's keys in its order, and how each is labelled where its name won't do.
const BAR_ORDER = ['IZQUIERDA', 'DERECHA', 'ARRIBA', 'ABAJO', 'INICIO', 'FIN', 'REPAG', 'AVPAG',
                   'INSERT', 'SUPRIMIR', 'RETROCESO', 'F4', 'F5', 'ESPACIO', KEYBOARD, 'ENTER',
                   'ESC'];
const LABELS = {IZQUIERDA: '←', DERECHA: '→', ARRIBA: '↑', ABAJO: '↓', REPAG: 'RE PÁG',
                AVPAG: 'AV PÁG', INSERT: 'INS', SUPRIMIR: 'SUPR', RETROCESO: '⌫'};
// A question takes s and n beside ENTER and ESC: its keys are SÍ and NO.
const QUESTION = {ENTER: 'SÍ', ESC: 'NO'};
// Room for the most keys a prompt offers (the answer field's and the
// keyboard's), in rows of keys at least KEY_SIZE across and high.
const MOST_KEYS = 12, KEY_SIZE = 44, KEY_GAP = 3, BAR_PADDING = 2;

let told = {names: [], takes: []};
let barWanted = matchMedia('(pointer: coarse)').matches;

function touchKeysWanted() {
  return barWanted;
}

function promptKeys(names, takes) {
  told = {names, takes};
  keyboardFor(told);
  drawBar();
}

function drawBar() {
  const question = told.names.includes('s') && told.names.includes('n');
  const names = BAR_ORDER.filter(name => name === KEYBOARD ? told.takes.includes('text') :
                                                              told.names.includes(name));
  bar.replaceChildren(...names.map(name => {
    const key = document.createElement('button');
    key.type = 'button';
    key.dataset.tecla = name;
    if (name === KEYBOARD) {
      key.textContent = told.takes.includes('number') ? '123' : 'ABC';
      key.setAttribute('aria-label', 'Teclado del teléfono');
    } else {
      key.textContent = (question && QUESTION[name]) || LABELS[name] || name;
      if (key.textContent !== name) key.setAttribute('aria-label', name);
    }
    return key;
  }));
}

// The bar's rows: as many keys in a row as the width takes, up to all of
// them; its height is kept whatever the prompt, so the picture never moves.
// Answers the height it takes.
function fitBar(width) {
  bar.hidden = !barWanted || !document.getElementById('fin').hidden;
  barButton.setAttribute('aria-pressed', String(barWanted));
  if (bar.hidden) return 0;
  const across = Math.max(1, Math.min(MOST_KEYS, Math.floor(
      (width - 2 * BAR_PADDING + KEY_GAP) / (KEY_SIZE + KEY_GAP))));
  const rows = Math.ceil(MOST_KEYS / across);
  const height = rows * KEY_SIZE + (rows - 1) * KEY_GAP + 2 * BAR_PADDING;
  bar.style.gridTemplateColumns = `repeat(${across}, minmax(${KEY_SIZE}px, 1fr))`;
  bar.style.height = height + 'px';
  return height;
}

function showBar(wanted) {
  if (wanted === barWanted) return;
  barWanted = wanted;
  drawBar();
  fit();
}

// A key of the bar keeps the keyboard where it is (the phone's stays open).
bar.addEventListener('pointerdown', event => event.preventDefault());
bar.addEventListener('mousedown', event => event.preventDefault());
bar.addEventListener('click', event => {
  const key = event.target.closest('button');
  if (!key || !running) return;
  startSound();
  if (key.dataset.tecla === KEYBOARD) {
    // Focused again within the tap, the field opens the phone's keyboard.
    field.blur();
    field.focus();
    return;
  }
  program.press(key.dataset.tecla);
  settle();
});
barButton.addEventListener('click', () => {
  showBar(!barWanted);
  field.focus();
});
// The first touch shows the keys, and lets the page sound.
document.addEventListener('touchstart', () => showBar(true), {passive: true, once: true});
for (const type of ['touchend', 'pointerup'])
  document.addEventListener(type, () => startSound(), {passive: true});
