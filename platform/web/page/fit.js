// ---- the picture's size: as large as the screen allows, every glyph whole ------

// The space for the picture is what the page shows (the visual viewport,
// which the phone's on-screen keyboard shrinks) less the header and the
// on-screen keys: all the width in portrait, the height left by the keys in
// landscape. In it, in the screen's own pixels, the picture takes a whole
// scale where one fills most of the space; otherwise, where a CSS pixel is
// more than one screen pixel (a phone's, a tablet's, a page the browser
// zooms: devicePixelRatio grows as the CSS pixels do), the scale that fills
// it, at which each of its pixels is drawn as whole screen pixels (the
// canvas is sized to whole screen pixels and scaled without smoothing): one
// or two of them at a scale between 1 and 2, none lost, none blurred. So the
// browser's zoom enlarges the picture with the rest of the page until it
// fills the window. Where a screen pixel is a CSS pixel (or less: a page
// zoomed out), pixels of two widths would show: the whole scale stays.
// Smaller than the picture, it keeps its shape.
const WHOLE_SCALE_FILLS = 0.9;

// The picture's size in CSS pixels for a space of width x height of them:
// whole screen pixels, a fraction of a CSS pixel where a screen pixel is
// less than one. Sized to part of a screen pixel, the picture loses part of
// one of its own (Firefox, 1157 CSS px at 1.5 to one, 1735.5 screen pixels:
// a column drawn one screen pixel wide where the others take two or three).
function pictureSize(width, height, ratio) {
  const space = {width: Math.floor(width * ratio), height: Math.floor(height * ratio)};
  const fits = Math.min(space.width / PICTURE_WIDTH, space.height / PICTURE_HEIGHT);
  const whole = Math.floor(fits);
  const scale = whole >= 1 && (whole / fits >= WHOLE_SCALE_FILLS || ratio <= 1) ? whole : fits;
  const across = Math.max(1, Math.min(space.width, Math.round(PICTURE_WIDTH * scale)));
  const down = Math.min(space.height, Math.round(across * PICTURE_HEIGHT / PICTURE_WIDTH));
  return {width: across / ratio, height: down / ratio};
}

// The margin in CSS px that centres taken in the space from a point, the
// picture's corner on a whole screen pixel, never before the point.
function centred(from, space, taken, ratio) {
  const near = 1e-6;  // a screen pixel's edge as the sums of CSS px come to it
  const corner = Math.max(Math.ceil(from * ratio - near),
                          Math.floor((from + (space - taken) / 2) * ratio + near));
  return Math.max(0, corner / ratio - from);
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
  const top = full ? 0 : screen.getBoundingClientRect().top + window.scrollY;
  canvas.style.margin = `${centred(top, height, size.height, ratio)}px 0 0 ` +
                        `${centred(0, width, size.width, ratio)}px`;
  screen.style.height = full ? '' : height + keys + 'px';
}
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);
// A zoom resizes the page too; a window moved to a screen of other pixels
// changes devicePixelRatio alone, which no resize tells.
function fitOnNewRatio() {
  matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`).addEventListener('change', () => {
    fit();
    fitOnNewRatio();
  }, {once: true});
}
fitOnNewRatio();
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
