// ---- the focus: Tab leaves the game for the page's controls and comes back ---

// On the page, Tab and Shift+Tab are the keyboard's way between controls:
// the game never takes them, and the browser moves the focus in the page's
// order, its controls before the game's field. Tab from the last of them
// goes round to the first rather than out of the page; Shift+Tab from the
// first leaves the page for the browser's own bars.
const FOCUSABLE = 'button, input, select, textarea, a[href], [tabindex]:not([tabindex="-1"])';

function focusable() {
  return [...document.querySelectorAll(FOCUSABLE)].filter(element =>
      !element.disabled && element.getClientRects().length > 0);
}

function isTab(event) {
  return event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey;
}

// Whether the key moves the focus, and so isn't the game's (keys.js).
function movesTheFocus(event) {
  return isTab(event);
}

document.addEventListener('keydown', event => {
  if (!isTab(event) || event.shiftKey || event.defaultPrevented) return;
  const all = focusable();
  if (all.length > 1 && document.activeElement === all[all.length - 1]) {
    event.preventDefault();
    all[0].focus();
  }
});

// The game's outline is the keyboard's: a touch or a click on the page (the
// bar's keys, the picture) takes it away, and a key that moves about (Tab,
// an arrow, Esc...) brings it back. A phone's keyboard has none of those:
// its text, Enter and deletions leave the outline away. The page's controls
// have their own, by the browser's :focus-visible.
const TYPING_KEYS = new Set(['Enter', 'Backspace', 'Unidentified', 'Process', 'Dead', 'Shift',
                             'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock']);
function byPointer(pointer) {
  document.documentElement.classList.toggle('sin-teclado', pointer);
}
// At the start (page.js): away on a screen whose pointer is a finger.
function outlineAtStart() {
  byPointer(matchMedia('(pointer: coarse)').matches);
}
document.addEventListener('pointerdown', () => byPointer(true), true);
document.addEventListener('keydown', event => {
  const key = event.key || '';
  if (key.length > 1 && !TYPING_KEYS.has(key)) byPointer(false);
}, true);
