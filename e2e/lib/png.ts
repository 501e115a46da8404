// Reads the PNG pictures the tests get: a canvas's data URL, a WebDriver screenshot of the window.
import { inflateSync } from 'node:zlib';

export interface Png {
  width: number;
  height: number;
  pixel(x: number, y: number): [number, number, number, number];
}

const SIGNATURE = '89504e470d0a1a0a';
/** Bytes per pixel by colour type: RGB and RGBA, 8 bits a channel. */
const CHANNELS: Record<number, number> = { 2: 3, 6: 4 };

/** Decodes an 8-bit RGB or RGBA, non-interlaced PNG (what a canvas or WebKit writes). */
export function decodePng(bytes: Buffer): Png {
  if (bytes.subarray(0, 8).toString('hex') !== SIGNATURE) throw new Error('not a PNG');
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const idat: Buffer[] = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.subarray(offset + 4, offset + 8).toString('ascii');
    const data = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = CHANNELS[data[9]] ?? 0;
      if (data[8] !== 8 || channels === 0 || data[12] !== 0) throw new Error(`unsupported PNG: depth ${data[8]}, colour type ${data[9]}, interlace ${data[12]}`);
    } else if (type === 'IDAT') idat.push(data);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x += 1) {
      const a = x >= channels ? out[y * stride + x - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? out[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + x] = value & 0xff;
    }
  }
  return {
    width,
    height,
    pixel: (x, y) => {
      const i = y * stride + x * channels;
      return [out[i], out[i + 1], out[i + 2], channels === 4 ? out[i + 3] : 255];
    },
  };
}

export type Hue = (r: number, g: number, b: number) => boolean;

export interface Box {
  x0: number;
  y0: number;
  x1: number;
  y1: number;
}

/** Pixels of a hue inside a box (image pixels, clipped to the picture), and their horizontal extent. */
export function scan(png: Png, hue: Hue, box: Box): { count: number; left: number; right: number } {
  let count = 0;
  let left = Infinity;
  let right = -Infinity;
  for (let y = Math.max(0, box.y0); y < Math.min(png.height, box.y1); y += 1) {
    for (let x = Math.max(0, box.x0); x < Math.min(png.width, box.x1); x += 1) {
      const [r, g, b] = png.pixel(x, y);
      if (!hue(r, g, b)) continue;
      count += 1;
      left = Math.min(left, x);
      right = Math.max(right, x);
    }
  }
  return { count, left, right };
}
