// Keys named as the suites name them (the DOM's key values, "Space", and
// combinations such as "Control+f"), for each driver.

// The keys of a combination, modifiers first; a lone "+" is itself.
export function splitKeys(combination) {
  if (combination === '+' || !combination.includes('+')) return [combination];
  return combination.split('+');
}

// W3C WebDriver's codes of the keys that aren't characters.
export const WEBDRIVER_KEYS = {
  Backspace: '\uE003', Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009',
  Alt: '\uE00A', Escape: '\uE00C', Space: ' ', PageUp: '\uE00E', PageDown: '\uE00F',
  End: '\uE010', Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014',
  ArrowDown: '\uE015', Insert: '\uE016', Delete: '\uE017', Meta: '\uE03D',
  F1: '\uE031', F2: '\uE032', F3: '\uE033', F4: '\uE034', F5: '\uE035', F6: '\uE036',
  F7: '\uE037', F8: '\uE038', F9: '\uE039', F10: '\uE03A', F11: '\uE03B', F12: '\uE03C',
};

// The X server's names of them, for xdotool.
export const X_KEYS = {
  Backspace: 'BackSpace', Tab: 'Tab', Enter: 'Return', Shift: 'shift', Control: 'ctrl',
  Alt: 'alt', Escape: 'Escape', Space: 'space', PageUp: 'Prior', PageDown: 'Next', End: 'End',
  Home: 'Home', ArrowLeft: 'Left', ArrowUp: 'Up', ArrowRight: 'Right', ArrowDown: 'Down',
  CapsLock: 'Caps_Lock',
};

// xdotool's spelling of a combination: "Control+r" is "ctrl+r".
export function xKeys(combination) {
  return splitKeys(combination).map(key => X_KEYS[key] || key).join('+');
}
