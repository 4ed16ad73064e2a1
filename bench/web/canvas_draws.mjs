// What the page's canvas shows, draw by draw: a script run in the page before
// its own hooks the canvas's putImageData, and at each draw reads the screen
// it shows through the program's reader (Module._web_screen_text, which reads
// what was drawn last) and notes, whenever that screen changes, the time
// (performance.now(): milliseconds since the navigation started) and what it
// is: the main menu, a play's number shown, the play's window with its
// number hidden, or something else.

// Where the screens show it (the page's tests read them at the same cells).
const SCREEN = {
  title: 'Memorilux   [ v 2.1 ]', barHelp: 'Elige una de las opciones', helpRow: 22,
  windowTop: 8, windowLeft: 28, numberRow: 11, numberLeft: 29, numberWidth: 23,
};

function noteDraws(screen) {
  const draws = window.memoriluxDraws = [];
  const cells = (rows, row, column, length) =>
      [...rows[row]].slice(column, column + length).join('').trim();
  const what = rows => {
    const corner = cells(rows, screen.windowTop, screen.windowLeft, 1);
    const number = cells(rows, screen.numberRow, screen.numberLeft, screen.numberWidth);
    if (corner === '╔' && /^[0-9]+$/.test(number)) return 'number';
    if (corner === '┌') return 'hidden';
    if (rows[0].includes(screen.title) && rows[screen.helpRow].trim() === screen.barHelp)
      return 'menu';
    return 'other';
  };
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function(...args) {
    const at = performance.now();
    const text = Module.UTF8ToString(Module._web_screen_text());
    const last = draws[draws.length - 1];
    if (!last || last.text !== text) draws.push({at, text, shows: what(text.split('\n'))});
    return put.apply(this, args);
  };
}

export const NOTE_DRAWS = `(${noteDraws})(${JSON.stringify(SCREEN)});`;

// The draws noted so far: {at, shows}, oldest first.
export function drawsNoted(page) {
  return page.evaluate(() => window.memoriluxDraws.map(({at, shows}) => ({at, shows})));
}

// When the canvas first showed the main menu, in milliseconds from the
// navigation's start, or -1.
export function firstMenu(draws) {
  const menu = draws.find(draw => draw.shows === 'menu');
  return menu ? menu.at : -1;
}

// How long each number stayed on the canvas: from the draw that showed it
// to the first draw that shows something else, which must be its window
// with the number hidden (NaN where it isn't).
export function numberTimes(draws) {
  const times = [];
  draws.forEach((draw, i) => {
    if (draw.shows !== 'number' || (i > 0 && draws[i - 1].shows === 'number')) return;
    const next = draws.slice(i + 1).find(later => later.shows !== 'number');
    times.push(next && next.shows === 'hidden' ? next.at - draw.at : NaN);
  });
  return times;
}
