// WCAG AA contrast of every text a page shows against what it sits on, judged in the page from
// the computed colours: the text's colour (faded by its own and its ancestors' opacity) over the
// backgrounds beneath it, composited up to the first opaque one (the document's black below all).
// Texts of disabled controls are exempt (WCAG 1.4.3); an empty field's placeholder counts.
import type { Page } from 'playwright-core';

export interface ContrastMiss {
  text: string;
  color: string;
  background: string;
  ratio: number;
  needed: number;
  /** The element's tag and classes, then its ancestors', to find it in the code. */
  where: string;
}

/** The page-side walker; its source is handed to the page as it is. */
function contrastMisses(rootSelector: string): ContrastMiss[] {
  type Rgba = [number, number, number, number];
  const parse = (text: string): Rgba | null => {
    const m = /rgba?\(([^)]+)\)/.exec(text);
    if (!m) return null;
    const parts = m[1].split(/[\s,/]+/).filter(Boolean).map(Number);
    return [parts[0], parts[1], parts[2], parts.length > 3 ? parts[3] : 1];
  };
  const over = (top: Rgba, bottom: Rgba): Rgba => {
    const a = top[3] + bottom[3] * (1 - top[3]);
    if (a === 0) return [0, 0, 0, 0];
    const mix = (i: number) => (top[i] * top[3] + bottom[i] * bottom[3] * (1 - top[3])) / a;
    return [mix(0), mix(1), mix(2), a];
  };
  const channel = (v: number) => {
    const s = v / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
  };
  const luminance = (c: Rgba) => 0.2126 * channel(c[0]) + 0.7152 * channel(c[1]) + 0.0722 * channel(c[2]);
  const ratio = (a: Rgba, b: Rgba) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
  };
  const name = (el: Element) => el.tagName.toLowerCase() + [...el.classList].map((c) => `.${c}`).join('');
  const path = (el: Element) => {
    const names: string[] = [];
    for (let e: Element | null = el; e && names.length < 4; e = e.parentElement) names.push(name(e));
    return names.join(' < ');
  };
  const disabled = (el: Element) => Boolean(el.closest('[disabled], [aria-disabled="true"], .p-disabled'));
  /** The colour beneath `el`'s own content; null when an image or gradient lies under it. */
  const backdrop = (el: Element): Rgba | null => {
    const layers: Rgba[] = [];
    for (let e: Element | null = el; e; e = e.parentElement) {
      const style = getComputedStyle(e);
      if (style.backgroundImage !== 'none') return null;
      const color = parse(style.backgroundColor);
      if (color && color[3] > 0) {
        layers.push(color);
        if (color[3] >= 1) break;
      }
    }
    return layers.reduceRight<Rgba>((below, layer) => over(layer, below), [0, 0, 0, 1]);
  };
  const opacity = (el: Element) => {
    let product = 1;
    for (let e: Element | null = el; e; e = e.parentElement) product *= Number(getComputedStyle(e).opacity);
    return product;
  };
  const shown = (el: Element) => {
    const box = el.getBoundingClientRect();
    return box.width > 0 && box.height > 0 && getComputedStyle(el).visibility === 'visible' && el.closest('[aria-hidden="true"]') === null;
  };
  const large = (style: CSSStyleDeclaration) => {
    const size = Number.parseFloat(style.fontSize);
    return size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
  };
  const judge = (el: Element, text: string, color: Rgba | null, style: CSSStyleDeclaration, misses: ContrastMiss[]) => {
    const under = backdrop(el);
    if (!color || !under) return;
    const faded: Rgba = [color[0], color[1], color[2], color[3] * opacity(el)];
    const seen = over(faded, under);
    const needed = large(style) ? 3 : 4.5;
    const r = ratio(seen, under);
    if (r + 1e-6 < needed) {
      const css = (c: Rgba) => `rgb(${c.slice(0, 3).map(Math.round).join(', ')})`;
      misses.push({ text: text.slice(0, 60), color: css(seen), background: css(under), ratio: Math.round(r * 100) / 100, needed, where: path(el) });
    }
  };

  const misses: ContrastMiss[] = [];
  for (const root of document.querySelectorAll(rootSelector)) {
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent?.trim() ?? '';
      const el = node.parentElement;
      if (!text || !el || !shown(el) || disabled(el) || el.closest('script, style, title')) continue;
      const style = getComputedStyle(el);
      const inSvg = el instanceof SVGElement;
      judge(el, text, parse(inSvg && style.fill !== 'none' ? style.fill : style.color), style, misses);
    }
    for (const field of root.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>('input[placeholder], textarea[placeholder]')) {
      if (field.value !== '' || !shown(field) || disabled(field)) continue;
      judge(field, field.placeholder, parse(getComputedStyle(field, '::placeholder').color), getComputedStyle(field), misses);
    }
  }
  // One line per kind of text: the same miss repeated down a list says nothing more.
  const seen = new Set<string>();
  return misses.filter((m) => {
    const key = `${m.where}|${m.color}|${m.background}`;
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

// Colours the product's style fixes for these texts: the primary, info and danger buttons'
// white on the accent #0A84FF (3.65:1) and on #FF453A (3.41:1), and a menu row's value in the
// accent, which on a card (#162032) comes to 4.47:1. They are the only texts below AA, so the
// check names them rather than letting them pass unseen.
const FIXED = [
  { where: /^button\.app-button\.app-button-(primary|info|danger)\b/, pair: /^rgb\(255, 255, 255\) on rgb\((10, 132, 255|255, 69, 58)\)$/ },
  { where: /^span\.menu-row-value\b/, pair: /^rgb\(10, 132, 255\) on rgb\(22, 32, 50\)$/ },
];
/** A miss in one of those fixed colours. */
export const fixedColour = (m: ContrastMiss) => FIXED.some((f) => f.where.test(m.where) && f.pair.test(`${m.color} on ${m.background}`));

/** Every text under `root` (the whole page by default) that misses WCAG AA contrast. */
export function contrastMissesOf(page: Page, root = 'body'): Promise<ContrastMiss[]> {
  return page.evaluate(contrastMisses, root);
}

/** The misses, one line each, for a telling failure. */
export const missLines = (misses: ContrastMiss[]) => misses.map((m) => `${m.ratio} < ${m.needed}: "${m.text}" ${m.color} on ${m.background} — ${m.where}`);
