// ---- keys: key events for the keys, the text field for the text --------------

const field = document.getElementById('teclado');
// The field never has a caret: however hidden, a blinking caret costs
// Firefox and WebKit a frame at each blink, and WebKit blinks it whatever
// caret-animation says. It holds instead one character no key types,
// selected (a selection doesn't blink), which what is typed replaces.
const HOLDER = '\u200b';  // ZERO WIDTH SPACE
let composing = false;     // an input method is composing in the field
function holdSelection() {
  if (field.value !== HOLDER) field.value = HOLDER;
  if (field.selectionStart !== 0 || field.selectionEnd !== HOLDER.length)
    field.setSelectionRange(0, HOLDER.length);
}
// What was typed into the field: its text without the holder.
function typed() {
  return field.value.replaceAll(HOLDER, '');
}
// Once the browser has done what a key does in the field (an arrow moves
// the selection), a click in it or the focus: the holder selected again.
for (const type of ['focus', 'keyup', 'mouseup'])
  field.addEventListener(type, () => {
    if (!composing) holdSelection();
  });
field.addEventListener('compositionstart', () => composing = true);
field.addEventListener('compositionend', () => composing = false);
holdSelection();
// The modifiers the program knows, by the DOM's names.
const MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'CapsLock'];

// Those held, their names separated by spaces.
function modifiers(event) {
  return MODIFIERS.filter(name => event.getModifierState(name)).join(' ');
}

// The key the game has last had from a key event, until it is let go.
let keyHeld = '';

function keyDown(event) {
  startSound();
  // A key that an input method is composing with is the method's.
  if (!running || event.isComposing || event.keyCode === 229) return;
  if (movesTheFocus(event)) return;  // focus.js
  const answer = program.keyDown(event.key, event.code, modifiers(event), event.repeat);
  keyHeld = event.key;
  if (answer === 'taken' || answer === 'full screen') event.preventDefault();
  if (answer === 'full screen' && !event.repeat) toggleFullScreen();
  settle();
}
function keyUp(event) {
  keyHeld = '';
  if (!running) return;
  program.keyUp(event.key, modifiers(event));
  settle();
}
field.addEventListener('keydown', keyDown);
field.addEventListener('keyup', keyUp);

// The page's controls keep their keys; a key that comes to the page anywhere
// else (its text clicked, say) is the game's: the field takes the keyboard
// back, and the key's text with it.
const CONTROLS = 'button, label, input';
function elsewhere(event) {
  return event.target !== field && !(event.target.closest && event.target.closest(CONTROLS));
}
document.addEventListener('keydown', event => {
  if (!elsewhere(event)) return;
  field.focus();
  keyDown(event);
});
document.addEventListener('keyup', event => {
  if (elsewhere(event)) keyUp(event);
});

// The browser's own bars (find, the address) take the keyboard, and some
// engines don't give it back to the page: once the page has the focus
// again, the game has the keyboard.
function keyboardBack() {
  if (running && document.hasFocus() && !document.activeElement.closest(CONTROLS))
    field.focus();
}
window.addEventListener('focus', keyboardBack);
document.addEventListener('visibilitychange', keyboardBack);
function typeText() {
  const text = typed();
  holdSelection();
  if (!running || !text) return;
  program.text(text);
  settle();
}
field.addEventListener('input', event => {
  if (!event.isComposing) typeText();
});
field.addEventListener('compositionend', typeText);

// A click anywhere but on the page's controls gives the game the keyboard.
document.addEventListener('mousedown', event => {
  if (event.target.closest(`${CONTROLS}, pre`)) return;
  event.preventDefault();
  field.focus();
});
