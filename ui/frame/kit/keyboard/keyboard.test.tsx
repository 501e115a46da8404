import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { KEYBOARD_EVENT, readKeyboard } from './keyboardState';
import { SafeAreaSpacer } from './SafeAreaSpacer';
import { KeyboardSafeContainer, keyboardOffset } from './KeyboardSafeContainer';
import { primeKeyboard } from './primeKeyboard';

function announce(state: { height?: number; duration?: number } | undefined) {
  act(() => {
    window.__velmoraKeyboard = state;
    window.dispatchEvent(new Event(KEYBOARD_EVENT));
  });
}

afterEach(() => {
  cleanup();
  delete window.__velmoraKeyboard;
});

describe('keyboard state', () => {
  it('reads a missing global as closed and keeps identity until a real change', () => {
    delete window.__velmoraKeyboard;
    expect(readKeyboard()).toEqual({ height: 0, duration: 250, visible: false });
    window.__velmoraKeyboard = { height: 300, duration: 200 };
    const first = readKeyboard();
    expect(first).toEqual({ height: 300, duration: 200, visible: true });
    window.__velmoraKeyboard = { height: 300, duration: 200 };
    expect(readKeyboard()).toBe(first);
    window.__velmoraKeyboard = { height: 'x' as unknown as number };
    expect(readKeyboard()).toEqual({ height: 0, duration: 250, visible: false });
  });

  it('hides a SafeAreaSpacer while the keyboard is open when asked to', () => {
    const { container } = render(<SafeAreaSpacer hideOnKeyboardOpened />);
    expect(container.querySelector('.safe-area-spacer-bottom')).not.toBeNull();
    announce({ height: 280, duration: 250 });
    expect(container.querySelector('.safe-area-spacer')).toBeNull();
    announce({ height: 0, duration: 250 });
    expect(container.querySelector('.safe-area-spacer')).not.toBeNull();
  });

  it('lifts or pads a KeyboardSafeContainer by height plus offset', () => {
    expect(keyboardOffset(true, true, 300, 20)).toBe(320);
    expect(keyboardOffset(false, true, 300, 20)).toBe(0);
    expect(keyboardOffset(true, false, 0, 20)).toBe(0);

    const { container, rerender } = render(
      <KeyboardSafeContainer keyboardVerticalOffset={10}>
        <p>form</p>
      </KeyboardSafeContainer>,
    );
    const root = container.firstElementChild as HTMLElement;
    expect(root).toHaveAttribute('data-keyboard-avoiding');
    announce({ height: 200, duration: 180 });
    const spacer = root.querySelector('.keyboard-spacer') as HTMLElement;
    expect(spacer.style.height).toBe('210px');
    expect(spacer.style.transition).toBe('height 180ms ease-out');

    rerender(
      <KeyboardSafeContainer behavior="position" enabled={false}>
        <p>form</p>
      </KeyboardSafeContainer>,
    );
    const moved = container.firstElementChild as HTMLElement;
    expect(moved).not.toHaveAttribute('data-keyboard-avoiding');
    expect(moved.style.transform).toBe('translateY(0px)');
  });
});

describe('primeKeyboard', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('focuses a hidden input with the input mode and removes it after 1000 ms', () => {
    primeKeyboard('tel');
    const input = document.querySelector('[data-keyboard-primer]') as HTMLInputElement;
    expect(input).not.toBeNull();
    expect(input.getAttribute('inputmode')).toBe('tel');
    expect(input.tabIndex).toBe(-1);
    expect(input).toHaveAttribute('aria-hidden', 'true');
    expect(document.activeElement).toBe(input);
    vi.advanceTimersByTime(1000);
    expect(document.querySelector('[data-keyboard-primer]')).toBeNull();
  });

  it('removes the input as soon as it loses focus', () => {
    primeKeyboard();
    const input = document.querySelector('[data-keyboard-primer]') as HTMLInputElement;
    input.blur();
    expect(document.querySelector('[data-keyboard-primer]')).toBeNull();
  });
});
