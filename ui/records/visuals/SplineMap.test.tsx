import { cleanup, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SplineMap } from './SplineMap';

afterEach(cleanup);

describe('the spline map\'s band', () => {
  it.each<[number, string, string]>([
    [82.6, '83%', 'Stable condition'],
    [83, '83%', 'State of maximum balance'],
    [65.5, '66%', 'Balanced state'],
    [16.9, '17%', 'High stress level'],
  ])('index %d shows %s and "%s"', (index, shown, label) => {
    // No drawing here: the band and the cards are what is read.
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    render(<SplineMap data={{ psychoEmotionalIndex: index, heatmap: [{ x: 0.5, y: 0.5, value: index / 100 }] }} />);
    const card = screen.getByText('Psychoemotional State Index').closest('.visual-card') as HTMLElement;
    expect(within(card).getByText(shown)).toBeInTheDocument();
    expect(within(card).getByText(label)).toBeInTheDocument();
    expect(document.querySelector('.visual-legend li.current')).toHaveTextContent(label);
  });
});
