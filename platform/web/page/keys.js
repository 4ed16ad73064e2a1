// ---- keys: key events for the keys, the text field for the text --------------

const field = document.getElementById('teclado');
// The modifiers the program knows, by the DOM's names.
const MODIFIERS = ['Shift', 'Control', 'Alt', 'AltGraph', 'CapsLock'];

// Those held, their names separated by spaces.
function modifiers(event) {
  return MODIFIERS.filter(name => event.getModifierState(name)).join(' ');
}

field.addEventListener('keydown', event => {
  startSound();
  // A key that an input method is composing with is the method's.
  if (!running || event.isComposing || event.keyCode === 229) return;
  const answer = program.keyDown(event.key, event.code, modifiers(event));
  if (answer === 'taken' || answer === 'full screen') event.preventDefault();
  if (answer === 'full screen' && !event.repeat) toggleFullScreen();
  settle();
});
field.addEventListener('keyup', event => {
  if (!running) return;
  program.keyUp(modifiers(event));
  settle();
});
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
  if (event.target.closest('button, label, input, pre')) return;
  event.preventDefault();
  field.focus();
});
