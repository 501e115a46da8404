import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LiveEcgSweep } from './LiveEcgSweep';
import { STABILIZING_MESSAGE, SweepModel, WAITING_MESSAGE, robustRange, skewness, sweepMessage, type SweepInput } from './sweepModel';

const ramp = (n: number, from = 0) => Array.from({ length: n }, (_, i) => Math.sin((from + i) / 7) * 30);
const input = (over: Partial<SweepInput> = {}): SweepInput => ({
  samples: ramp(1500),
  sampleRateHz: 250,
  phase: 'scanning',
  contactOk: true,
  autoFlipPolarity: true,
  ...over,
});

describe('sweepMessage', () => {
  it.each([
    ['no samples', { samples: [] }, WAITING_MESSAGE],
    ['one finite sample', { samples: [1, Number.NaN, Infinity] }, WAITING_MESSAGE],
    ['calibrating with plenty of samples', { phase: 'calibrating' }, STABILIZING_MESSAGE],
    ['scanning with fewer than 250 samples', { samples: ramp(249) }, STABILIZING_MESSAGE],
    ['lost contact', { contactOk: false }, STABILIZING_MESSAGE],
    ['done', { phase: 'done' }, STABILIZING_MESSAGE],
    ['only the tail is finite', { phase: 'idle', samples: [...new Array(300).fill(Number.NaN), ...ramp(10)] }, STABILIZING_MESSAGE],
    ['a full scanning window', {}, null],
  ])('%s', (_name, over, expected) => {
    expect(sweepMessage(input(over))).toBe(expected);
  });
});

describe('SweepModel', () => {
  const W = 1200;
  const H = 192;

  it('queues only the last 32 samples of the first window, then exactly the 25 new ones per update', () => {
    const m = new SweepModel();
    expect(m.prepare(input({ samples: ramp(1500), samplesStartIndex: 0 }), W, H)).toBe(true);
    expect(m.queue).toHaveLength(32);
    for (let u = 1; u <= 3; u++) {
      const before = m.queue.length;
      m.prepare(input({ samples: ramp(1500, 25 * u), samplesStartIndex: 25 * u }), W, H);
      expect(m.queue.length - before).toBe(25);
    }
    // The newest queued sample is the last one before the withheld 200-sample tail.
    expect(m.queue[m.queue.length - 1]).toBeCloseTo(ramp(1500, 75)[1299], 12);
  });

  it('finds the new part without a start index by matching the previous window', () => {
    const m = new SweepModel();
    const first = ramp(1000);
    m.prepare(input({ samples: first }), W, H);
    m.frame(0);
    const grown = [...first, ...ramp(40, 1000)];
    const before = m.queue.length;
    m.prepare(input({ samples: grown }), W, H);
    expect(m.queue.length - before).toBe(40);
    // A window that does not begin with the previous one restarts the sweep.
    m.prepare(input({ samples: ramp(1000, 3) }), W, H);
    expect(m.written).toBe(0);
  });

  it('restarts when the window jumps backwards or past the previous end', () => {
    const m = new SweepModel();
    m.prepare(input({ samples: ramp(1500), samplesStartIndex: 1000 }), W, H);
    m.frame(0);
    expect(m.written).toBeGreaterThan(0);
    m.prepare(input({ samples: ramp(1500), samplesStartIndex: 400 }), W, H);
    expect(m.written).toBe(0);
    expect(m.queue).toHaveLength(32);
  });

  it('drains a backlog of 600 by 256, then at most 32 per frame', () => {
    const m = new SweepModel();
    m.prepare(input({ samples: ramp(1500), samplesStartIndex: 0 }), W, H);
    m.queue = ramp(600);
    m.frame(0);
    expect(m.queue).toHaveLength(344);
    m.frame(1000);
    expect(m.queue).toHaveLength(312);
  });

  it('takes one sample per frame at first and as the budget allows afterwards', () => {
    const m = new SweepModel();
    m.prepare(input({ samples: ramp(1500), samplesStartIndex: 0 }), W, H);
    m.frame(0); // 1000/60 ms × 250/s = 4.17
    expect(m.written).toBe(4);
    m.frame(40); // 10 more samples of budget
    expect(m.written).toBe(14);
  });

  it('clears and restarts at the left edge when the written count reaches the capacity', () => {
    const m = new SweepModel();
    m.prepare(input({ samples: ramp(1500), samplesStartIndex: 0 }), W, H);
    m.queue = ramp(1500);
    for (let t = 0; m.queue.length > 0; t += 1000) m.frame(t);
    expect(m.written).toBe(32 + 1500 - 32); // the queue was replaced above
    m.queue = [5];
    m.frame(100000);
    expect(m.written).toBe(1501);
    const nonEmpty = m.segments.filter((s) => s.length > 0);
    expect(nonEmpty).toHaveLength(1);
    expect(nonEmpty[0]).toEqual([{ x: 0, y: expect.any(Number) }]);
  });

  it('joins segments by repeating the previous point', () => {
    const m = new SweepModel();
    m.prepare(input({ samples: ramp(1500), samplesStartIndex: 0 }), W, H);
    m.queue = ramp(40);
    m.frame(0);
    m.frame(1000);
    // Segment length ceil(1500 / 48) = 32: segment 1 starts with the last point of segment 0.
    expect(m.segments[1][0]).toEqual(m.segments[0][31]);
  });

  it('turns a mainly negative trace upright and keeps it so for the life of the state', () => {
    const spiky = (sign: number) => Array.from({ length: 1500 }, (_, i) => (i % 200 === 0 ? sign * 100 : 0));
    expect(skewness(spiky(-1))).toBeLessThanOrEqual(-0.5);
    const m = new SweepModel();
    m.prepare(input({ samples: spiky(-1), samplesStartIndex: 0 }), W, H);
    expect(m.polarity).toBe('inverted');
    m.prepare(input({ samples: spiky(1), samplesStartIndex: 25 }), W, H);
    expect(m.polarity).toBe('inverted');
    const off = new SweepModel();
    off.prepare(input({ samples: spiky(-1), autoFlipPolarity: false }), W, H);
    expect(off.polarity).toBe('upright');
  });

  it('widens the range at once and narrows it by 5 % per update; the span is at least 70', () => {
    const m = new SweepModel();
    m.prepare(input({ samples: ramp(1500).map((v) => v * 4) }), W, H);
    const wide = m.stableHigh ?? 0;
    expect(wide).toBeCloseTo(120, 0);
    m.prepare(input({ samples: ramp(1500) }), W, H);
    expect(m.stableHigh).toBeCloseTo(wide + 0.05 * (robustRange(ramp(1300)).high - wide), 9);
    const small = new SweepModel();
    small.prepare(input({ samples: ramp(1500).map((v) => v / 30) }), W, H);
    expect(small.domain.high - small.domain.low).toBeCloseTo(1.2 * 70, 9);
  });

  it('uses the robust range only when enough samples exist', () => {
    const values = Array.from({ length: 1000 }, (_, i) => i);
    expect(robustRange(values)).toEqual({ low: 3, high: 996 });
    expect(robustRange([5, 1, 9])).toEqual({ low: 1, high: 9 });
  });

  it('clears everything when the trace becomes undrawable or the layout changes', () => {
    const m = new SweepModel();
    m.prepare(input({ samplesStartIndex: 0 }), W, H);
    m.frame(0);
    expect(m.prepare(input({ phase: 'calibrating' }), W, H)).toBe(false);
    expect(m.written).toBe(0);
    expect(m.polarity).toBe('undecided');
    m.prepare(input({ samplesStartIndex: 0 }), W, H);
    m.frame(0);
    m.prepare(input({ samplesStartIndex: 25 }), W + 1, H);
    expect(m.written).toBe(0);
  });
});

describe('LiveEcgSweep', () => {
  const calls: string[] = [];
  let frames: FrameRequestCallback[] = [];

  beforeEach(() => {
    calls.length = 0;
    frames = [];
    const ctx = new Proxy(
      {},
      {
        get: (_t, prop) => (prop === 'createLinearGradient' ? () => ({ addColorStop: () => {} }) : (...a: unknown[]) => calls.push(`${String(prop)}(${a.length})`)),
        set: (_t, prop, value) => (calls.push(`${String(prop)}=${String(value)}`), true),
      },
    );
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(ctx as unknown as CanvasRenderingContext2D);
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ width: 600, height: 192 } as DOMRect);
    vi.stubGlobal('requestAnimationFrame', (cb: FrameRequestCallback) => frames.push(cb));
    vi.stubGlobal('cancelAnimationFrame', () => {});
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
  });

  it('shows the waiting message with its accessible label and test id', () => {
    render(<LiveEcgSweep samples={[]} phase="connecting" contactOk />);
    const el = screen.getByTestId('live-ecg-sweep');
    expect(el).toHaveAttribute('role', 'img');
    expect(el).toHaveAccessibleName('Waiting for ECG data…');
    expect(el).toHaveTextContent('Waiting for ECG data…');
  });

  it('shows the stabilizing message inside an empty state in the card variant', () => {
    render(<LiveEcgSweep samples={ramp(1500)} phase="calibrating" contactOk variant="card" testId="t" />);
    expect(screen.getByTestId('t')).toHaveAccessibleName('Stabilizing ECG signal…');
    expect(screen.getByTestId('t').querySelector('svg')).not.toBeNull();
  });

  it('draws the trace in three passes with the head dot while scanning', () => {
    render(<LiveEcgSweep samples={ramp(1500)} samplesStartIndex={0} phase="scanning" contactOk />);
    expect(screen.getByTestId('live-ecg-sweep')).toHaveAccessibleName('Live ECG waveform');
    expect(frames.length).toBe(1);
    act(() => frames[0](0));
    const widths = calls.filter((c) => c.startsWith('lineWidth=')).slice(-3);
    expect(widths).toEqual(['lineWidth=10', 'lineWidth=6', 'lineWidth=2']);
    expect(calls).toContain('strokeStyle=#2DFF7A');
    expect(calls.filter((c) => c === 'arc(5)')).toHaveLength(2);
  });
});
