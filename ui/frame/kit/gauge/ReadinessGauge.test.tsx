import { act, cleanup, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ReadinessGauge } from './ReadinessGauge';

function gauge(container: HTMLElement): HTMLElement {
  return container.querySelector('.readiness-gauge') as HTMLElement;
}

afterEach(cleanup);

describe('ReadinessGauge', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('counts 5 → 100 in 95 steps of 30 ms and completes once', () => {
    const onComplete = vi.fn();
    const { container } = render(<ReadinessGauge onComplete={onComplete} />);
    expect(gauge(container).dataset.value).toBe('5');
    act(() => vi.advanceTimersByTime(30 * 94));
    expect(gauge(container).dataset.value).toBe('99');
    expect(onComplete).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(30));
    expect(gauge(container).dataset.value).toBe('100');
    expect(gauge(container).dataset.fill).toBe('100');
    act(() => vi.advanceTimersByTime(3000));
    expect(onComplete).toHaveBeenCalledTimes(1);
  });

  it('ends a 0 → 72 count at 72 % full in the caution band', () => {
    const { container } = render(<ReadinessGauge to={72} min={0} />);
    act(() => vi.advanceTimersByTime(30 * 72));
    expect(gauge(container)).toHaveAttribute('data-value', '72');
    expect(gauge(container)).toHaveAttribute('data-fill', '72');
    expect(gauge(container)).toHaveAttribute('data-band', 'Caution');
    expect(container.textContent).toContain('72%');
  });

  it('never passes a fractional target, so the band stays the score\'s own', () => {
    const { container } = render(<ReadinessGauge to={79.6} min={0} />);
    act(() => vi.advanceTimersByTime(30 * 100));
    expect(gauge(container)).toHaveAttribute('data-value', '79.6');
    expect(gauge(container)).toHaveAttribute('data-band', 'Caution');
    expect(container.textContent).toContain('80%');
  });

  it('shows a static gauge at once', () => {
    const { container } = render(<ReadinessGauge to={72} min={72} showLabel />);
    expect(gauge(container)).toHaveAttribute('data-fill', '72');
    expect(container.textContent).toContain('72%');
    expect(container.textContent).toContain('Caution');
  });

  it('shows an error as a full red body without counting or completion', () => {
    const onComplete = vi.fn();
    const { container } = render(<ReadinessGauge error showLabel onComplete={onComplete} />);
    act(() => vi.advanceTimersByTime(5000));
    expect(gauge(container)).toHaveAttribute('data-value', '5');
    expect(gauge(container)).toHaveAttribute('data-fill', '100');
    expect(gauge(container)).toHaveAttribute('data-band', 'Error');
    expect(container.querySelector('[aria-label="Service unavailable"]')).not.toBeNull();
    expect(onComplete).not.toHaveBeenCalled();
  });

  it('restarts an infinite count from min and never completes', () => {
    const onComplete = vi.fn();
    const { container } = render(<ReadinessGauge infinite onComplete={onComplete} />);
    act(() => vi.advanceTimersByTime(30 * 95));
    expect(gauge(container)).toHaveAttribute('data-value', '100');
    act(() => vi.advanceTimersByTime(30));
    expect(gauge(container)).toHaveAttribute('data-value', '5');
    expect(onComplete).not.toHaveBeenCalled();
  });

  it('allows one more completion after a change of settings', () => {
    const onComplete = vi.fn();
    const { rerender } = render(<ReadinessGauge to={10} min={5} onComplete={onComplete} />);
    act(() => vi.advanceTimersByTime(1000));
    expect(onComplete).toHaveBeenCalledTimes(1);
    rerender(<ReadinessGauge to={10} min={8} onComplete={onComplete} />);
    act(() => vi.advanceTimersByTime(1000));
    expect(onComplete).toHaveBeenCalledTimes(2);
  });
});
