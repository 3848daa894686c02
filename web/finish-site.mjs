// Finishes a site folder that holds the page's files: draws the icons the
// manifest names, stamps the service worker with the build's hash and the
// list of files it keeps, and writes a `.br` and a `.gz` beside every file
// for hosts that serve them.
//   node web/finish-site.mjs FOLDER
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, deflateSync, gzipSync } from 'node:zlib';

const folder = process.argv[2];
const compressed = /\.(br|gz)$/;

// ---- The icon: a plan's route between stars on the console's black. ----

const palette = { back: [0x20, 0x20, 0x20], screen: [0, 0, 0], route: [0xaa, 0xaa, 0xaa], star: [0xff, 0xcc, 0x33] };
// In units of the icon's side; all within the middle 80 %, which a round
// or squircle mask leaves whole.
const stars = [[0.27, 0.68], [0.42, 0.36], [0.6, 0.58], [0.74, 0.3]];

function distanceToSegment([px, py], [ax, ay], [bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const along = Math.max(0, Math.min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(px - ax - along * dx, py - ay - along * dy);
}

// The colour at a point of the unit square.
function colourAt(point) {
  const [x, y] = point;
  if (stars.some((star) => Math.hypot(x - star[0], y - star[1]) < 0.055)) return palette.star;
  for (let i = 1; i < stars.length; ++i) {
    if (distanceToSegment(point, stars[i - 1], stars[i]) < 0.016) return palette.route;
  }
  const inScreen = Math.max(Math.abs(x - 0.5), Math.abs(y - 0.5)) < 0.36;
  return inScreen ? palette.screen : palette.back;
}

// RGB rows, each point the mean of 4 × 4 samples.
function drawIcon(size) {
  const pixels = Buffer.alloc(size * (size * 3 + 1));
  for (let row = 0; row < size; ++row) {
    const start = row * (size * 3 + 1);
    pixels[start] = 0; // no filter
    for (let column = 0; column < size; ++column) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < 4; ++sy) {
        for (let sx = 0; sx < 4; ++sx) {
          const colour = colourAt([(column + (sx + 0.5) / 4) / size, (row + (sy + 0.5) / 4) / size]);
          for (let c = 0; c < 3; ++c) sum[c] += colour[c];
        }
      }
      for (let c = 0; c < 3; ++c) pixels[start + 1 + column * 3 + c] = Math.round(sum[c] / 16);
    }
  }
  return pixels;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function png(size) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8; // bits per sample
  header[9] = 2; // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(drawIcon(size), { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// ---- The site ----

for (const name of readdirSync(folder)) {
  if (compressed.test(name)) rmSync(join(folder, name));
}

const manifest = JSON.parse(readFileSync(join(folder, 'manifest.webmanifest'), 'utf8'));
for (const icon of manifest.icons) {
  const [width, height] = icon.sizes.split('x').map(Number);
  if (width !== height) throw new Error(`${icon.src}: the icons are square`);
  writeFileSync(join(folder, icon.src), png(width));
}

// The worker keeps every file of the build; its cache is named by their hash,
// so a new build's worker fetches all anew and drops the old cache.
const kept = readdirSync(folder).filter((name) => name !== 'sw.js' && !compressed.test(name)).sort();
const hash = createHash('sha256');
for (const name of kept) hash.update(`${name}\0`).update(readFileSync(join(folder, name)));
const build = hash.digest('hex').slice(0, 16);
const worker = readFileSync(join(folder, 'sw.js'), 'utf8')
  .replace("'@BUILD@'", JSON.stringify(build))
  .replace("['@FILES@']", JSON.stringify(['./', ...kept]));
writeFileSync(join(folder, 'sw.js'), worker);

for (const name of readdirSync(folder)) {
  const bytes = readFileSync(join(folder, name));
  writeFileSync(join(folder, `${name}.gz`), gzipSync(bytes, { level: 9 }));
  writeFileSync(join(folder, `${name}.br`), brotliCompressSync(bytes, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}
console.log(`site ${folder}: build ${build}, ${kept.length} files`);
