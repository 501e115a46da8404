// The report visuals harness and one Chromium for the calling test file, with pixel readers.
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { recordPagesFor } from '../records/recordPages';

const offlineApi = fileURLToPath(new URL('./harness/offlineApi.ts', import.meta.url));

export const visualPages = () =>
  recordPagesFor(new URL('./harness/', import.meta.url), { alias: [{ find: /^.*\/frame\/api\/apiClient$/, replacement: offlineApi }] });

export type Rgba = [number, number, number, number];

/** One pixel of the first canvas matching `selector`, in its own pixel coordinates. */
export function canvasPixel(page: Page, selector: string, x: number, y: number): Promise<Rgba> {
  return page.evaluate(
    ({ selector, x, y }) => {
      const canvas = document.querySelector(selector) as HTMLCanvasElement;
      return Array.from(canvas.getContext('2d')!.getImageData(x, y, 1, 1).data) as [number, number, number, number];
    },
    { selector, x, y },
  );
}

/** A short digest of a canvas's pixels, for comparing two drawings. */
export function canvasDigest(page: Page, selector: string): Promise<string> {
  return page.evaluate(async (selector) => {
    const canvas = document.querySelector(selector) as HTMLCanvasElement;
    const data = canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
    const hash = await crypto.subtle.digest('SHA-256', data);
    return `${canvas.width}x${canvas.height}:${Array.from(new Uint8Array(hash), (b) => b.toString(16).padStart(2, '0')).join('')}`;
  }, selector);
}

/** Pixels of an SVG element rasterised at its view box size (on a transparent surface). */
export function svgPixels(page: Page, selector: string, points: [number, number][]): Promise<Rgba[]> {
  return page.evaluate(
    async ({ selector, points }) => {
      const svg = document.querySelector(selector) as SVGSVGElement;
      const box = svg.viewBox.baseVal;
      const clone = svg.cloneNode(true) as SVGSVGElement;
      // An image with HTML inside would taint the canvas; the samples never fall on it.
      clone.querySelectorAll('foreignObject').forEach((node) => node.remove());
      clone.setAttribute('xmlns', 'http://www.w3.org/2000/svg');
      clone.setAttribute('width', String(box.width));
      clone.setAttribute('height', String(box.height));
      const image = new Image();
      image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(clone))}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = box.width;
      canvas.height = box.height;
      const ctx = canvas.getContext('2d')!;
      ctx.drawImage(image, 0, 0);
      return points.map(([x, y]) => Array.from(ctx.getImageData(Math.round(x), Math.round(y), 1, 1).data) as [number, number, number, number]);
    },
    { selector, points },
  );
}

/** A point at `radius` and `degrees` clockwise from twelve o'clock around a centre. */
export const polar = (cx: number, cy: number, radius: number, degrees: number): [number, number] => {
  const a = (degrees * Math.PI) / 180;
  return [cx + radius * Math.sin(a), cy - radius * Math.cos(a)];
};

export const near = (actual: number[], expected: number[], tolerance = 3) => expected.every((v, i) => Math.abs(actual[i] - v) <= tolerance);
