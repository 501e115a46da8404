import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { EcgStrip } from './EcgStrip';

afterEach(cleanup);

describe('the strip\'s duration line', () => {
  it.each<[unknown, string]>([
    [120, '02:00 m:s'],
    ['65', '01:05 m:s'],
    [-65, 'N/A'],
    [-1, 'N/A'],
    [undefined, 'N/A'],
  ])('%j reads %s', (duration, text) => {
    render(<EcgStrip waveform={null} duration={duration} pulseAvg={null} pulseMin={null} pulseMax={null} />);
    expect(screen.getByText('Duration').nextElementSibling).toHaveTextContent(text);
  });
});
