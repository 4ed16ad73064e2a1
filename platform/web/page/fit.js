// ---- the picture's size: as large as the screen allows, every glyph whole ------

// The space for the picture is what the page shows (the visual viewport,
// which the phone's on-screen keyboard shrinks) less the header and the
// on-screen keys: all the width in portrait, the height left by the keys in
// landscape. In it, in the screen's own pixels, the picture takes a whole
// scale where one fills most of the space; otherwise, on a screen of small
// pixels (a phone's, a tablet's), the scale that fills it, at which each of
// its pixels is drawn as whole screen pixels (the canvas is sized to whole
// screen pixels and scaled without smoothing): one or two of them at a
// scale between 1 and 2, none lost, none blurred. Where a screen pixel is a
// CSS pixel, pixels of two widths would show: the whole scale stays.
// Smaller than the picture, it keeps its shape.
const WHOLE_SCALE_FILLS = 0.9, SMALL_PIXELS = 2;

// The picture's size in CSS pixels for a space of width x height of them.
// Browsers place a box on whole CSS pixels (some on whole screen pixels):
// its size and place are whole CSS pixels, so that both ways the canvas
// covers the same screen pixels, at most half a CSS pixel from the scale.
function pictureSize(width, height, ratio) {
  const fits = Math.min(Math.floor(width * ratio) / PICTURE_WIDTH,
                        Math.floor(height * ratio) / PICTURE_HEIGHT);
  const whole = Math.floor(fits);
  const scale = whole >= 1 && (whole / fits >= WHOLE_SCALE_FILLS || ratio < SMALL_PIXELS) ?
      whole : fits;
  const across = Math.max(1, Math.min(Math.floor(width), Math.round(PICTURE_WIDTH * scale / ratio)));
  return {width: across,
          height: Math.min(Math.floor(height), Math.round(across * PICTURE_HEIGHT / PICTURE_WIDTH))};
}

// The fewest CSS pixels that are whole screen pixels too: 5 at 2.6 to one.
const MOST_STEP = 8;
function wholeStep(ratio) {
  for (let step = 1; step <= MOST_STEP; ++step)
    if (Math.abs(step * ratio - Math.round(step * ratio)) < 0.01) return step;
  return 1;
}

// The page scrolls only to show what is under the picture (the record, the
// end): then the picture fits beside the scrollbar, and is fitted again
// whenever that shows or goes (record.js, page.js: ended). The picture's
// box is shown once fitted, before the program starts (start), so no load
// lays it out twice; it takes its room before the page is measured, so
// that the scrollbar it brings is there to be measured too.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const full = document.fullscreenElement === screen;
  const below = !record.hidden || !document.getElementById('fin').hidden;
  document.documentElement.classList.toggle('sola', !below);
  screen.classList.add('encajada');
  const width = document.documentElement.clientWidth;
  const view = window.visualViewport;
  const shown = view ? Math.min(window.innerHeight, view.height) : window.innerHeight;
  const keys = fitBar(width);
  const height = Math.max(0, shown - keys -
                                 (full ? 0 : Math.ceil(header.getBoundingClientRect().height)));
  const size = pictureSize(width, height, ratio);
  canvas.style.width = size.width + 'px';
  canvas.style.height = size.height + 'px';
  // Centred, its corner on a whole CSS pixel that is a whole screen pixel.
  const top = full ? 0 : screen.getBoundingClientRect().top + window.scrollY;
  const step = wholeStep(ratio);
  const centred = (from, space, taken) =>
      Math.max(0, Math.floor((from + (space - taken) / 2) / step) * step - from);
  canvas.style.margin = `${centred(top, height, size.height)}px 0 0 ${centred(0, width, size.width)}px`;
  screen.style.height = full ? '' : height + keys + 'px';
}
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
// The on-screen keyboard shows or goes: the game is fitted above it, the
// page brought back to its top if the browser moved it to the field.
if (window.visualViewport) window.visualViewport.addEventListener('resize', () => {
  fit();
  if (document.documentElement.classList.contains('sola')) window.scrollTo(0, 0);
});

// A phone's full screen turns to landscape where the browser allows it.
function turnToLandscape() {
  const orientation = window.screen.orientation;
  if (touchKeysWanted() && orientation && orientation.lock)
    orientation.lock('landscape').catch(() => {});
}
