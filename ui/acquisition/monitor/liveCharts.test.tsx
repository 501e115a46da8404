import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { axisFromZero, labelStride, wholeAxis, wholeStep } from './liveChartScale';
import { DynamicsCard, RhythmogramCard } from './MonitorCharts';
import type { DynamicsPoint } from './monitorFigures';

describe('value axes', () => {
  it.each<[number, number, number]>([
    [250, 6, 50],
    [300, 6, 50],
    [800, 6, 200],
    [1, 6, 1],
    [0, 6, 1],
    [7, 6, 2],
    [120, 6, 20],
    [130, 6, 25],
  ])('a span of %d in at most %d parts steps by %d', (span, most, step) => {
    expect(wholeStep(span, most)).toBe(step);
  });

  it('the rhythmogram axis 700–950 ticks every 50', () => {
    expect(wholeAxis(700, 950).ticks).toEqual([700, 750, 800, 850, 900, 950]);
  });

  it('the dynamics axis of averages near 71 rises from 0 to 80 in whole steps', () => {
    expect(axisFromZero([71.40845070422536, 20.123, 25.9])).toEqual({ min: 0, max: 80, ticks: [0, 20, 40, 60, 80] });
  });

  it('writes every second label of 10 when only 5 fit', () => {
    expect(labelStride(10, 220, 44)).toBe(2);
    expect(labelStride(10, 2000, 44)).toBe(1);
  });
});

const rhythm = (values: number[], from = 1) => values.map((value, i) => ({ label: String(from + i), value }));
const dynamics = (n: number): DynamicsPoint[] =>
  Array.from({ length: n }, (_, i) => ({ label: `${i + 1}s`, bpm: 70 + i / 3, rmssd: 20 + i / 7, sdnn: 25.123456789 }));
const tickTexts = (container: HTMLElement) => [...container.querySelectorAll('.live-chart-tick text')].map((t) => t.textContent);

describe('live chart cards', () => {
  it('a new interval moves the points of the same drawing: nothing is torn down and built again', () => {
    const { container, rerender } = render(<RhythmogramCard points={rhythm([800, 812, 790])} />);
    const svg = container.querySelector('svg[aria-label="Rhythmogram"]');
    const line = container.querySelector('g[data-series] path');
    const before = line?.getAttribute('d');
    rerender(<RhythmogramCard points={rhythm([812, 790, 840], 2)} />);
    expect(container.querySelector('svg[aria-label="Rhythmogram"]')).toBe(svg);
    expect(container.querySelector('g[data-series] path')).toBe(line);
    expect(line?.getAttribute('d')).not.toBe(before);
    expect(container.querySelectorAll('circle')).toHaveLength(3);
    expect(tickTexts(container)).toEqual(['700', '750', '800', '850', '900']);
  });

  it('with no points shows the waiting text, not an empty chart', () => {
    const { container, getByText } = render(<RhythmogramCard points={[]} />);
    expect(getByText('Waiting for rhythmogram data...')).toBeInTheDocument();
    expect(container.querySelector('svg[aria-label="Rhythmogram"]')).toBeNull();
  });

  it('dynamics: whole-number axis labels, a legend of the three series', () => {
    const { container } = render(<DynamicsCard points={dynamics(10)} />);
    expect(tickTexts(container)).toEqual(['0', '20', '40', '60', '80']);
    expect(container.querySelector('.live-chart-legend')?.textContent).toBe(' BPM RMSSD SDNN');
    expect(container.querySelectorAll('g[data-series]')).toHaveLength(3);
  });
});
