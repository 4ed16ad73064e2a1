// ---- the picture: 720x400 on the canvas, centred on black (fit.js sizes it) ----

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

// On a phone the full screen turns the picture to landscape where the
// browser lets the page choose (fit.js: turnToLandscape).
function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else if (screen.requestFullscreen) screen.requestFullscreen().then(turnToLandscape, () => {});
  field.focus();
}
fullScreenButton.addEventListener('click', toggleFullScreen);
