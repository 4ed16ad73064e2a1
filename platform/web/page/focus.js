// ---- the focus: Tab leaves the game for the page's controls and comes back ---

// On the page, Tab and Shift+Tab are the keyboard's way between controls:
// the game never takes them. From the game's field the browser moves on in
// the page's order (its controls stand before it); where nothing follows
// the field, Tab goes round to the page's first control, not out of the page.
const FOCUSABLE = 'button, input, select, textarea, a[href], [tabindex]:not([tabindex="-1"])';

function focusable() {
  return [...document.querySelectorAll(FOCUSABLE)].filter(element =>
      !element.disabled && element.getClientRects().length > 0);
}

// Whether the key moves the focus, and so isn't the game's.
function movesTheFocus(event) {
  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return false;
  if (document.activeElement === field && !event.shiftKey) {
    const all = focusable();
    if (all[all.length - 1] === field && all[0] !== field) {
      event.preventDefault();
      all[0].focus();
    }
  }
  return true;
}
