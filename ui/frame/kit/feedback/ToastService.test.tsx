import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastProvider, toastLife, useToast, type ToastApi } from './ToastService';

let api: ToastApi;
function Grab() {
  api = useToast();
  return null;
}

function mount() {
  render(
    <ToastProvider>
      <Grab />
    </ToastProvider>,
  );
}

afterEach(cleanup);

describe('toastLife', () => {
  it.each([
    [undefined, 3000],
    [0, 3000],
    [-1, 3000],
    [Number.NaN, 3000],
    [1500, 1500],
  ])('%s lasts %s ms', (duration, life) => {
    expect(toastLife(duration)).toBe(life);
  });
});

describe('ToastService', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('keeps a toast of duration 0 for 3000 ms', () => {
    mount();
    act(() => api.show({ type: 'success', message: 'Saved', duration: 0 }));
    expect(screen.getByText('Saved')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(2900));
    expect(screen.getByText('Saved')).toBeInTheDocument();
    act(() => vi.advanceTimersByTime(200));
    act(() => vi.advanceTimersByTime(400));
    expect(screen.queryByText('Saved')).toBeNull();
  });

  it('titles the shortcuts and announces errors and warnings as alerts', () => {
    mount();
    act(() => {
      api.error('Broken');
      api.warning('');
      api.show({ type: 'info', message: 'FYI' });
    });
    const cards = Array.from(document.querySelectorAll('.toast-card'));
    expect(cards.map((c) => c.querySelector('.toast-card-title')?.textContent)).toEqual(['Error', 'Warning', 'Information']);
    // A warning with an empty message shows only its title.
    expect(cards[1].querySelector('.toast-card-message')).toBeNull();
    const roles = cards.map((c) => c.closest('.p-toast-message')?.getAttribute('role'));
    expect(roles).toEqual(['alert', 'alert', 'status']);
    expect(cards[1].querySelector('.pi-exclamation-triangle')).not.toBeNull();
    expect(cards[1].closest('.p-toast-message')?.className).toContain('p-toast-message-warn');
  });

  it('dismisses a card by its own button', () => {
    mount();
    act(() => api.show({ title: 'Hello' }));
    act(() => screen.getByRole('button', { name: 'Dismiss notification' }).click());
    act(() => vi.advanceTimersByTime(400));
    expect(screen.queryByText('Hello')).toBeNull();
    expect(document.querySelector('.p-toast-icon-close')).toBeNull();
  });
});
