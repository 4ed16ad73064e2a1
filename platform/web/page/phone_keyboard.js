// ---- the phone's own keyboard, as phones send it --------------------------------

// A phone's keyboard sends no key events worth reading (229, "Unidentified")
// but input events: a line break is Enter, a deletion backwards Backspace,
// forwards Delete, each sent as the keyboard's key; the text comes to the
// field (keys.js). A letter being composed reaches the game once committed;
// a single letter or digit at once, which a question (s, n) or a menu's
// letter waits for: the field is emptied, which ends the composition.
// A deletion the field's own key does (one the game left) is none of the
// phone's: the game has had its key.
const INPUT_KEYS = {insertLineBreak: 'Enter', insertParagraph: 'Enter',
                    deleteContentBackward: 'Backspace', deleteContentForward: 'Delete'};

field.addEventListener('beforeinput', event => {
  const key = INPUT_KEYS[event.inputType];
  if (!key) return;
  event.preventDefault();
  if (!running || keyHeld === key) return;
  startSound();
  program.keyDown(key, key, '', false);
  settle();
});
field.addEventListener('input', event => {
  if (event.isComposing && /^[\p{L}\p{N}]$/u.test(typed())) typeText();
});

// The number pad while the prompt's value is a number (the answer, the
// chooser), the text keyboard elsewhere; its Enter key says what it does.
// While no prompt waits (the number shown) the keyboard stays as it is.
function keyboardFor(told) {
  if (told.names.length === 0) return;
  const number = told.takes.includes('number');
  field.inputMode = number ? 'numeric' : 'text';
  field.enterKeyHint = number ? 'done' : 'enter';
}
