// Makes the page's icons (Apps/Game/Web/icon-192.png and icon-512.png) from the modeller's render of the
// cars (docs/cars-preview.png): the blue hatchback seen from its front corner, on the render's own grey,
// inside the middle four fifths that a phone's round or squircle mask keeps.
//   node Tests/Web/icons.mjs

import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { openBrowser } from './support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// Where the car stands in the render (x, y, width, height).
const car = [552, 10, 196, 130];

const afters = [];
const browser = await openBrowser({ after: (f) => afters.push(f) });
const page = await browser.newPage();
const render = readFileSync(path.join(root, 'docs/cars-preview.png')).toString('base64');
for (const size of [192, 512]) {
  const picture = await page.evaluate(async (render, car, size) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + render;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = canvas.height = size;
    const context = canvas.getContext('2d');
    context.imageSmoothingQuality = 'high';
    // The render's background, taken from its corner.
    context.drawImage(image, 0, 0, 1, 1, 0, 0, size, size);
    const [x, y, width, height] = car;
    const scale = (0.8 * size) / width;
    context.drawImage(image, x, y, width, height, (size - width * scale) / 2, (size - height * scale) / 2,
                      width * scale, height * scale);
    return canvas.toDataURL('image/png').split(',')[1];
  }, render, car, size);
  writeFileSync(path.join(root, `Apps/Game/Web/icon-${size}.png`), Buffer.from(picture, 'base64'));
}
for (const f of afters.reverse()) await f();
