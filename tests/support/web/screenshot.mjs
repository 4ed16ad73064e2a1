// Screenshots read back: a PNG's pixels, and the picture's own pixels as the
// screen shows them, to tell each is whole screen pixels, none lost, none
// blurred, the picture's edges among them.
import assert from 'node:assert/strict';
import {inflateSync} from 'node:zlib';

const PICTURE_WIDTH = 720, PICTURE_HEIGHT = 400;

// Decodes a PNG of 8-bit RGBA or RGB (what screenshots are) to its rows.
export function decodePng(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  const channels = png[25] === 6 ? 4 : 3;
  const data = [];
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at), kind = png.toString('latin1', at + 4, at + 8);
    if (kind === 'IDAT') data.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = a <= b && a <= c ? left : b <= c ? up : corner;
      }
      pixels[y * stride + x] = (value + predicted) & 0xFF;
    }
  }
  return {width, height, at: (x, y) => [...pixels.subarray(y * stride + x * channels,
                                                           y * stride + x * channels + 3)]};
}

// The page around the picture in a colour of its own (drawChequer), told
// from the picture's black and white and from a blend of them.
const PAGE_COLOUR = [255, 0, 255];
const near = (pixel, colour) => pixel.every((value, i) => Math.abs(value - colour[i]) < 16);
function kind(pixel) {
  if (near(pixel, [0, 0, 0])) return 'black';
  if (near(pixel, [255, 255, 255])) return 'white';
  return near(pixel, PAGE_COLOUR) ? 'page' : 'blend';
}

// The runs of one kind of pixel along a line of the screenshot, the page's
// at its ends left out: their lengths, -1 for a run of blended pixels.
export function runs(length, pixel) {
  const found = [];
  let start = 0;
  for (let i = 1; i <= length; ++i)
    if (i === length || kind(pixel(i)) !== kind(pixel(start))) {
      found.push({kind: kind(pixel(start)), length: i - start});
      start = i;
    }
  while (found.length && found[0].kind === 'page') found.shift();
  while (found.length && found[found.length - 1].kind === 'page') found.pop();
  return found.map(run => run.kind === 'black' || run.kind === 'white' ? run.length : -1);
}

// Draws the picture's columns and rows alternately white and black on the
// page's canvas, the page around it in a colour of its own: the canvas's
// box and the page's window, in CSS px.
export function drawChequer(page) {
  return page.evaluate(colour => {
    const style = document.createElement('style');
    style.textContent = `html, body, main, canvas { background: rgb(${colour}) !important; }`;
    document.head.append(style);
    const c = document.getElementById('vga');
    const pattern = new ImageData(c.width, c.height);
    for (let y = 0; y < c.height; ++y)
      for (let x = 0; x < c.width; ++x) {
        const white = (x + y) % 2 === 0 ? 255 : 0;
        pattern.data.set([white, white, white, 255], (y * c.width + x) * 4);
      }
    c.getContext('2d').putImageData(pattern, 0, 0);
    return {canvas: c.getBoundingClientRect().toJSON(),
            view: {width: document.documentElement.clientWidth, height: window.innerHeight}};
  }, PAGE_COLOUR.join(','));
}

// Along the middle row and column of the canvas (its box and the window's,
// drawChequer's) in a screenshot of ratio screen pixels to a CSS pixel, from
// a screen pixel beyond each edge: the screen pixels each picture pixel
// took, and the scale, the screen pixels the picture took to its pixels.
// A window of part of a screen pixel (853 CSS px at 1.5) ends on its last
// whole one: the browser fills the part with what it likes.
export function pictureRuns(shot, {canvas, view}, ratio) {
  const from = at => Math.max(0, Math.floor(at * ratio) - 1);
  const to = (at, most) => Math.min(Math.floor(most * ratio), Math.ceil(at * ratio) + 1);
  const [left, right] = [from(canvas.left), to(canvas.right, view.width)];
  const [top, bottom] = [from(canvas.top), to(canvas.bottom, view.height)];
  const row = Math.floor((top + bottom) / 2), column = Math.floor((left + right) / 2);
  const across = runs(right - left, x => shot.at(left + x, row));
  const down = runs(bottom - top, y => shot.at(column, top + y));
  const sum = lengths => lengths.reduce((total, length) => total + Math.abs(length), 0);
  return {across, down, scaleAcross: sum(across) / PICTURE_WIDTH,
          scaleDown: sum(down) / PICTURE_HEIGHT};
}

// Every picture pixel along the middle row and column is shown, each as
// whole screen pixels: as many as the scale rounded down or up, none lost,
// none blurred into a run of another length (what: the case, for messages).
export function assertWholePixels(shot, drawn, ratio, what) {
  const {across, down, scaleAcross, scaleDown} = pictureRuns(shot, drawn, ratio);
  assert.equal(across.length, PICTURE_WIDTH, `${what}: every column of the picture shown`);
  assert.equal(down.length, PICTURE_HEIGHT, `${what}: every row of the picture shown`);
  const whole = (lengths, scale) => {
    for (const length of lengths)
      assert.ok(length === Math.floor(scale) || length === Math.ceil(scale),
                `${what}: a picture pixel ${length} screen pixels at a scale of ${scale}`);
  };
  whole(across, scaleAcross);
  whole(down, scaleDown);
}
