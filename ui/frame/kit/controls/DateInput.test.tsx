import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';

async function renderOn(platform: string, width: number, value?: Date) {
  vi.resetModules();
  window.__velmoraOs = { platform };
  Object.defineProperty(window, 'innerWidth', { configurable: true, value: width });
  const { DateInput } = await import('./DateInput');
  return render(<DateInput id="dob" label="Date of birth" value={value} onChange={() => undefined} />).container;
}

afterEach(() => {
  cleanup();
  delete window.__velmoraOs;
});

describe('DateInput', () => {
  it('is a button that opens the wheel picker on phones', async () => {
    await renderOn('ios', 390);
    const button = screen.getByRole('button', { name: 'Date of birth' });
    expect(button).toHaveTextContent('Select date');
    fireEvent.click(button);
    expect(screen.getByText('Date of birth', { selector: '.wheel-date-picker-title' })).toBeInTheDocument();
  });

  it('shows a chosen date as a short local date on phones', async () => {
    await renderOn('android', 390, new Date(2023, 2, 5));
    const expected = new Date(2023, 2, 5).toLocaleDateString(undefined, { year: 'numeric', month: 'short', day: 'numeric' });
    expect(screen.getByRole('button', { name: 'Date of birth' })).toHaveTextContent(expected);
  });

  it('is the kit calendar elsewhere', async () => {
    const container = await renderOn('linux', 1200);
    expect(container.querySelector('.p-calendar')).not.toBeNull();
    expect(container.querySelector('.date-input-button')).toBeNull();
  });
});
