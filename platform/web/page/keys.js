// ---- keys: key events for the keys, the text field for the text --------------

const field = document.getElementById('teclado');
// The modifiers the program knows, by the DOM's names.
const MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'CapsLock'];

// Those held, their names separated by spaces.
function modifiers(event) {
  return MODIFIERS.filter(name => event.getModifierState(name)).join(' ');
}

function keyDown(event) {
  startSound();
  // A key that an input method is composing with is the method's.
  if (!running || event.isComposing || event.keyCode === 229) return;
  if (movesTheFocus(event)) return;  // focus.js
  const answer = program.keyDown(event.key, event.code, modifiers(event), event.repeat);
  if (answer === 'taken' || answer === 'full screen') event.preventDefault();
  if (answer === 'full screen' && !event.repeat) toggleFullScreen();
  settle();
}
function keyUp(event) {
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
  const text = field.value;
  field.value = '';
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
