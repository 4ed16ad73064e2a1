// ---- the picture: whole scales of 720x400, centred on black -------------------

const screen = document.getElementById('pantalla');
const canvas = document.getElementById('vga');
const header = document.querySelector('header');
const fullScreenButton = document.getElementById('completa');
// Drawn past the page's compositor (desynchronized): a change of a few
// cells, such as the cursor's blink, then costs the browser half the work.
const context = canvas.getContext('2d', {alpha: false, desynchronized: true});
const PICTURE_WIDTH = canvas.width, PICTURE_HEIGHT = canvas.height;

function draw(rgba, width, parts) {
  const picture = new ImageData(rgba, width);
  for (const p of parts) context.putImageData(picture, 0, 0, p.x, p.y, p.width, p.height);
}

// The largest whole scale in the screen's own pixels, so that every pixel
// of the picture is a square of them; smaller than the picture, its shape.
// The page scrolls only to show what is under the canvas (the record, the
// end): then the canvas fits beside the scrollbar, and is fitted again
// whenever that shows or goes (record.js, page.js: ended).
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const full = document.fullscreenElement === screen;
  const below = !record.hidden || !document.getElementById('fin').hidden;
  document.documentElement.classList.toggle('sola', !below);
  const width = document.documentElement.clientWidth;
  const height = Math.max(0, window.innerHeight -
                                 (full ? 0 : Math.ceil(header.getBoundingClientRect().height)));
  const fits = Math.min(width * ratio / PICTURE_WIDTH, height * ratio / PICTURE_HEIGHT);
  const scale = fits >= 1 ? Math.floor(fits) : fits;
  canvas.style.width = PICTURE_WIDTH * scale / ratio + 'px';
  canvas.style.height = PICTURE_HEIGHT * scale / ratio + 'px';
  screen.style.height = full ? '' : height + 'px';
}
window.addEventListener('resize', fit);
document.addEventListener('fullscreenchange', fit);

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else if (screen.requestFullscreen) screen.requestFullscreen().catch(() => {});
  field.focus();
}
fullScreenButton.addEventListener('click', toggleFullScreen);
