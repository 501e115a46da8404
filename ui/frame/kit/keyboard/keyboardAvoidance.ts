// Document-wide: pads scroll containers that the on-screen keyboard covers and keeps
// the focused field in view. Installed once by the root layout.
import { KEYBOARD_EVENT, readKeyboard } from './keyboardState';

const PAD_EXTRA_PX = 24;
const FIELD_SPARE_PX = 16;
const PROBE_FRACTIONS = [0.15, 0.5, 0.85];

function isScrollContainer(el: Element): boolean {
  if (!(el instanceof HTMLElement)) return false;
  const overflowY = getComputedStyle(el).overflowY;
  return overflowY === 'auto' || overflowY === 'scroll';
}

function isTextField(el: Element | null): el is HTMLElement {
  if (!el || !(el instanceof HTMLElement)) return false;
  const tag = el.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || el.getAttribute('contenteditable') === 'true';
}

function belowBody(el: Element | null): el is HTMLElement {
  return el instanceof HTMLElement && el !== document.body && el !== document.documentElement;
}

function paints(el: HTMLElement): boolean {
  const style = getComputedStyle(el);
  const background = style.backgroundColor;
  const transparentBackground = background === 'transparent' || background === 'rgba(0, 0, 0, 0)' || background === '';
  const hasImage = style.backgroundImage !== '' && style.backgroundImage !== 'none';
  const bottomBorder = parseFloat(style.borderBottomWidth) > 0 && style.borderBottomStyle !== 'none';
  const shadow = style.boxShadow !== '' && style.boxShadow !== 'none';
  return !transparentBackground || hasImage || bottomBorder || shadow;
}

/** The last displayed, in-flow, non-empty element child. */
function lastLaidOutChild(el: HTMLElement): HTMLElement | null {
  for (let child = el.lastElementChild; child; child = child.previousElementSibling) {
    if (!(child instanceof HTMLElement)) continue;
    const style = getComputedStyle(child);
    if (style.display === 'none' || style.position === 'absolute' || style.position === 'fixed') continue;
    if (child.getBoundingClientRect().height <= 0) continue;
    return child;
  }
  return null;
}

/** Blank space between the end of C's content and the bottom of what it visibly holds. */
export function trailingSpace(container: HTMLElement): number {
  let child = lastLaidOutChild(container);
  if (!child) return 0;
  let bottom = child.getBoundingClientRect().bottom;
  while (child && !paints(child)) {
    const next = lastLaidOutChild(child);
    if (!next) break;
    bottom = next.getBoundingClientRect().bottom;
    child = next;
  }
  const rect = container.getBoundingClientRect();
  const contentBottom = rect.top - container.scrollTop + container.scrollHeight;
  return contentBottom - bottom;
}

export function installKeyboardAvoidance(): () => void {
  const initialPadding = new Map<HTMLElement, string>();
  const observers = new Map<HTMLElement, ResizeObserver>();

  const keyboardTop = (height: number) => window.innerHeight - height;

  const pad = (container: HTMLElement) => {
    if (container.closest('[data-keyboard-avoiding]')) return;
    const height = readKeyboard().height;
    if (height <= 0) return;
    const scrollTop = container.scrollTop;
    if (!initialPadding.has(container)) initialPadding.set(container, container.style.paddingBottom);
    container.style.paddingBottom = initialPadding.get(container) ?? '';

    const overlap = container.getBoundingClientRect().bottom - keyboardTop(height);
    const extra = overlap - Math.max(0, trailingSpace(container)) + PAD_EXTRA_PX;
    if (overlap > 0 && extra > 0) {
      const computed = parseFloat(getComputedStyle(container).paddingBottom) || 0;
      container.style.paddingBottom = `${computed + extra}px`;
    }
    container.scrollTop = scrollTop;

    if (overlap > 0 && !observers.has(container) && typeof ResizeObserver !== 'undefined') {
      let first = true;
      const observer = new ResizeObserver(() => {
        // The first callback reports the sizes as they are now, not a change.
        if (first) {
          first = false;
          return;
        }
        if (readKeyboard().height > 0) pad(container);
      });
      for (const child of Array.from(container.children)) observer.observe(child);
      observers.set(container, observer);
    }
  };

  const restoreAll = () => {
    for (const observer of observers.values()) observer.disconnect();
    observers.clear();
    for (const [container, padding] of initialPadding) container.style.paddingBottom = padding;
    initialPadding.clear();
  };

  const reveal = (container: HTMLElement, field: HTMLElement, height: number) => {
    const box = container.getBoundingClientRect();
    const bandTop = box.top;
    const bandBottom = Math.min(box.bottom, keyboardTop(height));
    const rect = field.getBoundingClientRect();
    if (rect.top >= bandTop && rect.bottom <= bandBottom - FIELD_SPARE_PX) return;
    const delta = rect.top + rect.height / 2 - (bandTop + bandBottom) / 2;
    container.scrollBy({ top: delta, behavior: 'smooth' });
  };

  const update = () => {
    const height = readKeyboard().height;
    if (height <= 0) {
      restoreAll();
      return;
    }
    const y = window.innerHeight - height / 2;
    const found = new Set<HTMLElement>();
    for (const fraction of PROBE_FRACTIONS) {
      for (const hit of document.elementsFromPoint(window.innerWidth * fraction, y)) {
        for (let node: Element | null = hit; belowBody(node); node = node.parentElement) {
          if (isScrollContainer(node)) found.add(node as HTMLElement);
        }
      }
    }
    found.forEach(pad);

    const focused = document.activeElement;
    if (!isTextField(focused)) return;
    let container: HTMLElement | null = null;
    for (let node: Element | null = focused.parentElement; belowBody(node); node = node.parentElement) {
      if (isScrollContainer(node)) {
        container = node;
        break;
      }
    }
    if (!container) return;
    const target = container;
    pad(target);
    requestAnimationFrame(() => {
      const now = readKeyboard().height;
      if (now > 0 && target.isConnected && focused.isConnected) reveal(target, focused, now);
    });
  };

  window.addEventListener(KEYBOARD_EVENT, update);
  document.addEventListener('focusin', update);
  document.addEventListener('focusout', update);
  return () => {
    window.removeEventListener(KEYBOARD_EVENT, update);
    document.removeEventListener('focusin', update);
    document.removeEventListener('focusout', update);
    restoreAll();
  };
}
