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
