import '../testing/asLinux';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { PeriodSelector } from './PeriodSelector';
import type { Period } from './periodPresets';

afterEach(cleanup);

// The first render of the calendar fields is slow on a loaded machine.
describe('PeriodSelector', { timeout: 20_000 }, () => {
  it('presets apply at once; the custom panel applies whole days and closes on a press outside', () => {
    const range: Period = { key: 'custom', from: new Date(2026, 5, 20, 13), to: new Date(2026, 5, 10, 8) };
    const onChange = vi.fn();
    render(
      <div>
        <p>outside</p>
        <PeriodSelector range={range} onChange={onChange} />
      </div>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'This Week' }));
    expect(onChange.mock.lastCall?.[0].key).toBe('week');

    fireEvent.click(screen.getByRole('button', { name: 'Custom' }));
    fireEvent.click(screen.getByRole('button', { name: 'Apply range' }));
    const applied = onChange.mock.lastCall?.[0] as Period;
    expect(applied.key).toBe('custom');
    expect([applied.from.getDate(), applied.from.getHours(), applied.to.getDate(), applied.to.getHours(), applied.to.getMilliseconds()]).toEqual([10, 0, 20, 23, 999]);
    expect(screen.queryByRole('dialog', { name: 'Custom range' })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Custom' }));
    expect(screen.getByRole('dialog', { name: 'Custom range' })).toBeInTheDocument();
    fireEvent.pointerDown(screen.getByText('outside'));
    expect(screen.queryByRole('dialog', { name: 'Custom range' })).toBeNull();
  });
});
