// Draws the HRV portrait's two silhouettes (grey figure on white) into ui/public as PNG.
// Run once with `node scripts/silhouettes.mjs`; the images are committed.
import { writeFileSync } from 'node:fs';
import { deflateSync } from 'node:zlib';

const W = 300;
const H = 440;

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

function png(inside) {
  const rows = Buffer.alloc((W * 3 + 1) * H);
  for (let y = 0; y < H; y++) {
    rows[y * (W * 3 + 1)] = 0;
    for (let x = 0; x < W; x++) {
      const v = inside(x + 0.5, y + 0.5) ? 150 : 255;
      rows.fill(v, y * (W * 3 + 1) + 1 + x * 3, y * (W * 3 + 1) + 4 + x * 3);
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(W, 0);
  ihdr.writeUInt32BE(H, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', ihdr), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

const ellipse = (x, y, cx, cy, rx, ry) => ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1;

/** Head, neck and a torso whose shoulders and waist differ between the two figures. */
function figure(shoulder, waist, hip, hair) {
  return (x, y) => {
    if (ellipse(x, y, 150, 70, 42, 52)) return true;
    if (hair && ellipse(x, y, 150, 96, 52, 60) && y > 60 && y < 150) return true;
    if (y > 115 && y < 150 && Math.abs(x - 150) < 18) return true;
    if (y >= 140 && y <= H) {
      const t = (y - 140) / (H - 140);
      const half = t < 0.15 ? shoulder * (0.75 + (t / 0.15) * 0.25) : t < 0.6 ? shoulder + ((waist - shoulder) * (t - 0.15)) / 0.45 : waist + ((hip - waist) * (t - 0.6)) / 0.4;
      return Math.abs(x - 150) <= half;
    }
    return false;
  };
}

writeFileSync(new URL('../ui/public/man.png', import.meta.url), png(figure(118, 96, 100, false)));
writeFileSync(new URL('../ui/public/woman.png', import.meta.url), png(figure(100, 78, 110, true)));
